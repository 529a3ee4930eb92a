#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace hte::fuzz {

bool MemoryReader::ReadAt(std::int64_t offset, std::span<std::byte> out) {
    ++*reads_;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    const auto want = static_cast<std::int64_t>(out.size());
    if (offset < 0 || offset > size || want > size - offset) {
        return false;
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
}

void FuzzWindow::SetFieldText(FieldId id, std::string_view text) {
    Check(id.Index >= 0 && id.Index < FieldCount(id.Group), "field index in range", FieldName(id));
    MemoryWindow::SetFieldText(id, text);
}

void FuzzWindow::DrawCircle(double centreX, double centreY, double radius, Rgb) {
    Check(std::isfinite(centreX) && std::isfinite(centreY) && std::isfinite(radius),
          "sketch circle is finite");
}

void FuzzWindow::SetPoint(double x, double y, Rgb) {
    Check(std::isfinite(x) && std::isfinite(y), "sketch point is finite");
}

bool LooksFormatted(std::string_view text, std::string_view separator) {
    std::size_t pos = 0;
    if (!text.empty() && text.front() == '-') {
        pos = 1;
        if (text.size() == 1) {
            return false;
        }
    }
    bool seenSeparator = false;
    while (pos < text.size()) {
        if (text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
        } else if (!seenSeparator && text.substr(pos, separator.size()) == separator) {
            seenSeparator = true;
            pos += separator.size();
        } else {
            return false;
        }
    }
    return true;
}

} // namespace hte::fuzz
