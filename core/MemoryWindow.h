// The window without a display: the 26 fields and 4 labels in memory, messages collected, the sketch ignored
// and the file dialog answered with a fixed path. The batch converter, the examples generator, the fuzz
// targets, the benchmarks and the tests use it, or a thin subclass that records more. A field's text is
// kept in place when it is short, as every number the commands write is, so that the batch converter
// copies its rows without an allocation.
#pragma once

#include "core/WindowInterface.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace hte {

class MemoryWindow : public WindowInterface {
public:
    explicit MemoryWindow(std::string gridPath = {}) : gridPath_(std::move(gridPath)) {}

    std::string FieldText(FieldId id) const override { return std::string(Field(id)); }
    void SetFieldText(FieldId id, std::string_view text) override;
    void SetLabelCaption(LabelId id, std::string_view caption) override;
    void ClearSketch() override {}
    void DrawCircle(double, double, double, Rgb) override {}
    void SetPoint(double, double, Rgb) override {}
    void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }
    std::optional<std::string> AskOpenFile(std::string_view) override { return gridPath_; }
    void EndProgram() override { ++endCount_; }

    // Empties every field and forgets the messages: each point starts from an empty window.
    void Reset() {
        sizes_.fill(0);
        messages_.clear();
    }
    // Types a text into a field as the user would: not through SetFieldText, so a subclass that records the
    // program's writes does not see it.
    void Put(FieldId id, std::string_view text) { Store(id, text); }
    // The texts of every field, by slot.
    std::array<std::string, TotalFieldCount> Snapshot() const {
        std::array<std::string, TotalFieldCount> texts;
        for (const FieldId id : AllFields()) {
            texts[static_cast<std::size_t>(FieldSlot(id))] = std::string(Field(id));
        }
        return texts;
    }
    // Every field, in slot order (FieldSlot).
    static constexpr std::array<FieldId, TotalFieldCount> AllFields() {
        std::array<FieldId, TotalFieldCount> all{};
        std::size_t k = 0;
        for (const FieldGroup group :
             {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3, FieldGroup::Text4}) {
            for (int index = 0; index < FieldCount(group); ++index) {
                all[k++] = FieldId{group, index};
            }
        }
        return all;
    }
    // The text of a field; valid until the field is set again.
    std::string_view Field(FieldId id) const {
        if (!Valid(id)) {
            return {};
        }
        const auto slot = static_cast<std::size_t>(FieldSlot(id));
        const std::size_t size = sizes_[slot];
        return size <= InlineCapacity ? std::string_view(inline_[slot].data(), size)
                                      : std::string_view(long_[slot]);
    }
    // Copies a field of at most InlineCapacity bytes to dest in one fixed-size move and moves dest to the
    // end of its text; dest needs room for InlineCapacity bytes. False, with nothing written, for a longer
    // field; an unknown field is empty.
    bool CopyShortField(FieldId id, char*& dest) const {
        if (!Valid(id)) {
            return true;
        }
        const auto slot = static_cast<std::size_t>(FieldSlot(id));
        if (sizes_[slot] > InlineCapacity) {
            return false;
        }
        std::memcpy(dest, inline_[slot].data(), InlineCapacity);
        dest += sizes_[slot];
        return true;
    }
    // Every number the commands write, and every number a batch line usually holds, fits in place; a
    // longer text goes to the field's string, whose storage is kept for the next long text.
    static constexpr std::size_t InlineCapacity = 32;

    const std::vector<std::string>& Messages() const { return messages_; }
    const std::string& Label(LabelId id) const { return labels_[static_cast<std::size_t>(id)]; }
    int EndCount() const { return endCount_; }

protected:
    static bool Valid(FieldId id) { return id.Index >= 0 && id.Index < FieldCount(id.Group); }

private:
    void Store(FieldId id, std::string_view text);

    std::string gridPath_;
    std::array<std::size_t, TotalFieldCount> sizes_{};
    std::array<std::array<char, InlineCapacity>, TotalFieldCount> inline_{};
    std::array<std::string, TotalFieldCount> long_{};
    std::array<std::string, 4> labels_{};
    std::vector<std::string> messages_;
    int endCount_ = 0;
};

} // namespace hte
