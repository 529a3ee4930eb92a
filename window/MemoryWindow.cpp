/*
 * Holds each field in a slot as text, as a number or as both, with the slot's kind telling which.
 * Keeping a number records only its value and format; when Field is asked for the text it is
 * written once, and the slot then counts as plain text. Texts of up to 32 bytes lie in the inline
 * buffer and longer ones in the slot's string, and the stored size alone tells Field which to
 * return.
 */
#include "window/MemoryWindow.h"

#include <cstring>

namespace hte::window {

using namespace hte::base;

using namespace hte::engine;

namespace {

// Copies n <= 32 bytes with at most two overlapping fixed-size moves per size class, every load before any
// store, so that a source that overlaps the destination is copied correctly too.
template <std::size_t Width> void CopyEnds(char* dest, const char* src, std::size_t n) {
    char head[Width];
    char tail[Width];
    std::memcpy(head, src, Width);
    std::memcpy(tail, src + n - Width, Width);
    std::memcpy(dest, head, Width);
    // The two moves cover all n bytes only while Width <= n <= 2 * Width: n = 20 with Width 16
    // writes bytes 0-15, then 4-19.
    std::memcpy(dest + n - Width, tail, Width);
}

void CopyShort(char* dest, const char* src, std::size_t n) {
    if (n >= 16) {
        CopyEnds<16>(dest, src, n);
    } else if (n >= 8) {
        CopyEnds<8>(dest, src, n);
    } else if (n >= 4) {
        CopyEnds<4>(dest, src, n);
    } else if (n > 0) {
        // For n = 1 all three indices are 0, for n = 2 they are 0, 1, 1 and for n = 3 they are 0,
        // 1, 2.
        const char first = src[0];
        const char middle = src[n / 2];
        const char last = src[n - 1];
        dest[0] = first;
        dest[n / 2] = middle;
        dest[n - 1] = last;
    }
}

// Out of line, so that the short path saves no registers.
[[gnu::noinline]] void AssignLong(std::string& field, std::string_view text) {
    field.assign(text);
}

} // namespace

void MemoryWindow::SetFieldText(FieldId id, std::string_view text) {
    Store(id, text);
}

double MemoryWindow::FieldNumber(FieldId id, std::string_view decimalSeparator) const {
    if (Valid(id)) {
        const auto slot = static_cast<std::size_t>(FieldSlot(id));
        // The stored number replaces parsing only under ".", the separator its text is written
        // for. A kept number is read back from its formatted text instead, so the caller gets the
        // value as shown.
        if ((kinds_[slot] == Kind::TypedNumber || kinds_[slot] == Kind::UnwrittenTyped) &&
            decimalSeparator == ".") {
            return values_[slot];
        }
    }
    return ParseNumber(Field(id), decimalSeparator);
}

void MemoryWindow::SetFieldNumber(FieldId id, double value, const NumberFormat& format) {
    if (!keepNumbers_ || !Valid(id)) {
        // Ends in the virtual SetFieldText, so a subclass that overrides it sees this write; a
        // kept number bypasses it.
        WindowInterface::SetFieldNumber(id, value, format);
        return;
    }
    const auto slot = static_cast<std::size_t>(FieldSlot(id));
    kinds_[slot] = Kind::KeptNumber;
    values_[slot] = value;
    formats_[slot] = &format;
}

void MemoryWindow::WriteKeptNumber(std::size_t slot) const {
    kinds_[slot] = Kind::Text;
    const std::size_t size =
        FormatNumberTo(inline_[slot].data(), InlineCapacity, values_[slot], *formats_[slot]);
    if (size != NoRoom) {
        sizes_[slot] = size;
        return;
    }
    long_[slot] = FormatNumber(values_[slot], *formats_[slot]);
    sizes_[slot] = long_[slot].size();
}

void MemoryWindow::WriteTypedNumber(std::size_t slot) const {
    static_assert(InlineCapacity == 32); // the buffer of ShortestTextTo, which every double fits
    sizes_[slot] = ShortestTextTo(values_[slot], inline_[slot]).size();
    kinds_[slot] = Kind::TypedNumber;
}

void MemoryWindow::Store(FieldId id, std::string_view text) {
    if (!Valid(id)) {
        return;
    }
    const auto slot = static_cast<std::size_t>(FieldSlot(id));
    if (text.size() <= InlineCapacity) {
        CopyShort(inline_[slot].data(), text.data(), text.size()); // the text may be this field's own
    } else {
        AssignLong(long_[slot], text);
    }
    sizes_[slot] = text.size();
    // Drops any number held before, so the Put that takes a number sets its kind after calling
    // Store.
    kinds_[slot] = Kind::Text;
}

void MemoryWindow::SetLabelCaption(LabelId id, std::string_view caption) {
    const auto slot = static_cast<std::size_t>(id);
    if (slot < labels_.size()) {
        labels_[slot].assign(caption);
    }
}

} // namespace hte::window
