#include "survey/DescriptorStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/uio.h>
#include <unistd.h>

namespace hte::survey {

// ---- Writes that keep their errno ----------------------------------------------------------------------

DescriptorBuf::DescriptorBuf(int fd) : fd_(fd), buffer_(std::size_t{1} << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuf::WriteAll(const char* data, std::size_t size) {
    if (error_ != 0) {
        return false;
    }
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool DescriptorBuf::Drain() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    const bool ok = WriteAll(pbase(), pending);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok;
}

DescriptorBuf::int_type DescriptorBuf::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuf::xsputn(const char* data, std::streamsize size) {
    const auto n = static_cast<std::size_t>(size);
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return size;
    }
    if (!Drain()) {
        return 0;
    }
    if (n >= buffer_.size()) {
        return WriteAll(data, n) ? size : 0; // a large block goes out in one write, without a copy
    }
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return size;
}

// The most parts one writev() takes (IOV_MAX on Linux), and the bytes a call gathers at the most: larger
// calls were no faster, and calls of several MiB into a file were much slower while the kernel throttled them
// as it wrote other dirty pages back.
constexpr std::size_t MostParts = 1024;
constexpr std::size_t MostBytes = std::size_t{1} << 20;

bool DescriptorBuf::WriteGathered(std::span<const std::string_view> pieces) {
    if (!Drain()) {
        return false;
    }
    std::vector<iovec> parts;
    parts.reserve(std::min<std::size_t>(pieces.size(), MostParts));
    std::size_t next = 0; // the first piece not yet in parts
    while (next < pieces.size() || !parts.empty()) {
        std::size_t bytes = 0;
        for (const iovec& part : parts) {
            bytes += part.iov_len;
        }
        while (next < pieces.size() && parts.size() < MostParts &&
               (parts.empty() || bytes + pieces[next].size() <= MostBytes)) {
            if (!pieces[next].empty()) {
                parts.push_back({const_cast<char*>(pieces[next].data()), pieces[next].size()});
                bytes += pieces[next].size();
            }
            ++next;
        }
        if (parts.empty()) {
            break;
        }
        const ssize_t done = ::writev(fd_, parts.data(), static_cast<int>(parts.size()));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return false;
        }
        // Drops what was written: whole parts, then the written start of the first part left.
        auto left = static_cast<std::size_t>(done);
        std::size_t whole = 0;
        while (whole < parts.size() && parts[whole].iov_len <= left) {
            left -= parts[whole].iov_len;
            ++whole;
        }
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(whole));
        if (left > 0) {
            parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + left;
            parts.front().iov_len -= left;
        }
    }
    return true;
}

int DescriptorBuf::sync() {
    return Drain() ? 0 : -1;
}

void WriteGathered(std::ostream& out, std::span<const std::string_view> pieces) {
    if (!out) {
        return;
    }
    if (auto* buf = dynamic_cast<DescriptorBuf*>(out.rdbuf()); buf != nullptr) {
        if (!buf->WriteGathered(pieces)) {
            out.setstate(std::ios::badbit);
        }
        return;
    }
    for (const std::string_view piece : pieces) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
}

std::string WriteFailure(const std::ostream& out) {
    if (const auto* buf = dynamic_cast<const DescriptorBuf*>(out.rdbuf());
        buf != nullptr && buf->Error() != 0) {
        return std::strerror(buf->Error());
    }
    return "the write failed";
}

} // namespace hte::survey
