// The window without a display: the 26 fields and 4 labels in memory, messages collected, the sketch ignored
// and the file dialog answered with a fixed path. The batch converter, the examples generator, the fuzz
// targets, the benchmarks and the tests use it, or a thin subclass that records more. A field's text is
// kept in place when it is short, as every number the commands write is, so that the batch converter
// copies its rows without an allocation. The batch converter also asks the window to keep the numbers the
// commands show as values (KeepNumbers), written as text only where a row or a caller wants the text, and
// types its inputs with the numbers it has already read from them, so that nothing is formatted that no
// column shows and nothing is read twice; a caller that has numbers and no texts types them as numbers,
// whose texts are written only where something reads them.
#pragma once

#include "base/NumberLayout.h"
#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "window/WindowInterface.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace hte::window {

class MemoryWindow : public WindowInterface {
public:
    explicit MemoryWindow(std::string gridPath = {}) : gridPath_(std::move(gridPath)) {}

    std::string FieldText(engine::FieldId id) const override { return std::string(Field(id)); }
    void SetFieldText(engine::FieldId id, std::string_view text) override;
    // A typed number is the number given with its text; any other field reads as ParseNumber of its text.
    double FieldNumber(engine::FieldId id, std::string_view decimalSeparator) const override;
    // Kept as the value and its format when KeepNumbers is on; else written as text through SetFieldText.
    void SetFieldNumber(engine::FieldId id, double value, const base::NumberFormat& format) override;
    void SetLabelCaption(LabelId id, std::string_view caption) override;
    void ClearSketch() override {}
    void DrawCircle(double, double, double, Rgb) override {}
    void SetPoint(double, double, Rgb) override {}
    void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }
    std::optional<std::string> AskOpenFile(std::string_view) override { return gridPath_; }
    void EndProgram() override { ++endCount_; }

    // Whether the numbers the commands show are kept as values (off at first). The window keeps a pointer to
    // a kept number's format, which must outlive the window's reading of it; the Application's own do.
    void KeepNumbers(bool keep) { keepNumbers_ = keep; }

    // Empties every field and forgets the messages: each point starts from an empty window.
    void Reset() {
        sizes_.fill(0);
        kinds_.fill(Kind::Text);
        messages_.clear();
    }
    // Types a text into a field as the user would: not through SetFieldText, so a subclass that records the
    // program's writes does not see it.
    void Put(engine::FieldId id, std::string_view text) { Store(id, text); }
    // The same, with the number the text reads as under the separator "." (ParseNumber(text)), which the
    // commands then take without reading the text again.
    void Put(engine::FieldId id, std::string_view text, double number) {
        Store(id, text);
        if (Valid(id)) {
            const auto slot = static_cast<std::size_t>(engine::FieldSlot(id));
            kinds_[slot] = Kind::TypedNumber;
            values_[slot] = number;
        }
    }
    // The same for a number given as a value: it reads as its shortest text (ShortestText), which is
    // written only when the field's text is read, so that a caller with numbers pays for no text that
    // nothing reads. The number must be finite.
    void PutNumber(engine::FieldId id, double number) {
        if (Valid(id)) {
            const auto slot = static_cast<std::size_t>(engine::FieldSlot(id));
            kinds_[slot] = Kind::UnwrittenTyped;
            values_[slot] = number;
        }
    }
    // The texts of every field, by slot.
    std::array<std::string, engine::TotalFieldCount> Snapshot() const {
        std::array<std::string, engine::TotalFieldCount> texts;
        for (const engine::FieldId id : AllFields()) {
            texts[static_cast<std::size_t>(FieldSlot(id))] = std::string(Field(id));
        }
        return texts;
    }
    // Every field, in slot order (FieldSlot).
    static constexpr std::array<engine::FieldId, engine::TotalFieldCount> AllFields() {
        std::array<engine::FieldId, engine::TotalFieldCount> all{};
        std::size_t k = 0;
        for (const engine::FieldGroup group : {engine::FieldGroup::Text1, engine::FieldGroup::Text2,
                                               engine::FieldGroup::Text3, engine::FieldGroup::Text4}) {
            for (int index = 0; index < engine::FieldCount(group); ++index) {
                all[k++] = engine::FieldId{group, index};
            }
        }
        return all;
    }
    // The text of a field; valid until the field is set again.
    std::string_view Field(engine::FieldId id) const {
        if (!Valid(id)) {
            return {};
        }
        const auto slot = static_cast<std::size_t>(engine::FieldSlot(id));
        if (kinds_[slot] == Kind::KeptNumber) {
            WriteKeptNumber(slot);
        } else if (kinds_[slot] == Kind::UnwrittenTyped) {
            WriteTypedNumber(slot);
        }
        const std::size_t size = sizes_[slot];
        return size <= InlineCapacity ? std::string_view(inline_[slot].data(), size)
                                      : std::string_view(long_[slot]);
    }
    // Copies a field of at most InlineCapacity bytes to dest, a text in one fixed-size move and a kept
    // number by writing its text there, and moves dest to the end of it; dest needs room for InlineCapacity
    // bytes. False, with nothing written, for a longer field; an unknown field is empty.
    bool CopyShortField(engine::FieldId id, char*& dest) const {
        return !Valid(id) || CopyShortSlot(static_cast<std::size_t>(engine::FieldSlot(id)), dest);
    }
    // The same for the field in a slot (FieldSlot, below TotalFieldCount), for a caller that resolves its
    // fields once.
    bool CopyShortSlot(std::size_t slot, char*& dest) const {
        if (kinds_[slot] == Kind::KeptNumber) {
            static_assert(InlineCapacity == base::detail::RowRoom);
            const std::size_t size = base::detail::FormatNumberToRow(dest, values_[slot], *formats_[slot]);
            if (size == base::NoRoom) {
                return false;
            }
            dest += size;
            return true;
        }
        if (kinds_[slot] == Kind::UnwrittenTyped) {
            WriteTypedNumber(slot);
        }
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
    static bool Valid(engine::FieldId id) { return id.Index >= 0 && id.Index < engine::FieldCount(id.Group); }

private:
    // What a field holds: its text only, or also the number typed with it, or a number kept as a value
    // whose text is not written yet, or a number typed whose shortest text is not written yet.
    enum class Kind : std::uint8_t { Text, TypedNumber, KeptNumber, UnwrittenTyped };

    void Store(engine::FieldId id, std::string_view text);
    // Writes the text of the kept number in a slot, which then holds that text.
    void WriteKeptNumber(std::size_t slot) const;
    // Writes the shortest text of the number typed in a slot, which then holds it with its text.
    void WriteTypedNumber(std::size_t slot) const;

    std::string gridPath_;
    bool keepNumbers_ = false;
    // The texts are written on demand from kept numbers, by const readers too.
    mutable std::array<std::size_t, engine::TotalFieldCount> sizes_{};
    mutable std::array<Kind, engine::TotalFieldCount> kinds_{};
    std::array<double, engine::TotalFieldCount> values_{};
    std::array<const base::NumberFormat*, engine::TotalFieldCount> formats_{};
    mutable std::array<std::array<char, InlineCapacity>, engine::TotalFieldCount> inline_{};
    mutable std::array<std::string, engine::TotalFieldCount> long_{};
    std::array<std::string, 4> labels_{};
    std::vector<std::string> messages_;
    int endCount_ = 0;
};

} // namespace hte::window
