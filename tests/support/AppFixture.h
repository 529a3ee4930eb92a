// An application on a RecordingWindow with grid files written into a temporary folder, and a grid reader
// that records every read and its own closing.
#pragma once

#include "grid/GridFile.h"
#include "tests/support/GridFixture.h"
#include "tests/support/RecordingWindow.h"
#include "window/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hte::test {

// What a RecordingReader saw: each read's offset and length, and whether the reader was closed.
struct ReadLog {
    std::vector<std::pair<std::int64_t, std::size_t>> Reads;
    int Opened = 0;
    int Closed = 0;
    int EndCountAtClose = -1; // the window's EndCount when the reader was closed
    const RecordingWindow* Window = nullptr;
    std::optional<int> FailFromRead; // the reads from this one on (counted from 0) fail
};

// Wraps the pread reader, records into a ReadLog and fails reads on request.
class RecordingReader : public grid::RecordReader {
public:
    RecordingReader(std::unique_ptr<grid::RecordReader> inner, std::shared_ptr<ReadLog> log)
        : inner_(std::move(inner)), log_(std::move(log)) {}
    ~RecordingReader() override {
        ++log_->Closed;
        log_->EndCountAtClose = log_->Window != nullptr ? log_->Window->EndCount() : -1;
    }
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
        const int index = static_cast<int>(log_->Reads.size());
        log_->Reads.emplace_back(offset, out.size());
        if (log_->FailFromRead && index >= *log_->FailFromRead) {
            return false;
        }
        return inner_->ReadAt(offset, out);
    }
    std::int64_t Size() const override { return inner_->Size(); }

private:
    std::unique_ptr<grid::RecordReader> inner_;
    std::shared_ptr<ReadLog> log_;
};

inline window::GridOpener RecordingOpener(std::shared_ptr<ReadLog> log) {
    return [log](const std::string& path) {
        grid::OpenResult opened = grid::OpenPreadReader(path);
        if (opened.Reader) {
            ++log->Opened;
            opened.Reader = std::make_unique<RecordingReader>(std::move(opened.Reader), log);
        }
        return opened;
    };
}

// A started application on a recording window.
class AppHarness {
public:
    explicit AppHarness(window::AppOptions options = {}) : App(Window, std::move(options)) { App.StartUp(); }

    // Writes a grid file and loads it through the dialog; the records of the load are then forgotten.
    bool Load(const grid::GridHeader& header, const std::function<NodeCodes(int, int)>& codes,
              std::int64_t extraBytes = 0, const std::string& name = "grid.dne") {
        const std::string path = Dir.File(name);
        WriteGrid(path, header, codes, extraBytes);
        Window.DialogAnswers.emplace_back(path);
        App.LoadGrid();
        Window.ForgetRecords();
        return App.GridLoaded();
    }
    bool LoadSmallGrid() { return Load(SmallGridHeader(), SmallGridCodes); }

    void Type(engine::FieldId id, const std::string& text) { Window.Put(id, text); }
    std::string Text(engine::FieldId id) const { return std::string(Window.Field(id)); }

    TempDir Dir;
    RecordingWindow Window;
    window::Application App;
};

} // namespace hte::test
