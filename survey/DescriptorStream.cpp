#include "survey/DescriptorStream.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace hte::tools {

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

int DescriptorBuf::sync() {
    return Drain() ? 0 : -1;
}

std::string WriteFailure(const std::ostream& out) {
    if (const auto* buf = dynamic_cast<const DescriptorBuf*>(out.rdbuf());
        buf != nullptr && buf->Error() != 0) {
        return std::strerror(buf->Error());
    }
    return "the write failed";
}

} // namespace hte::tools
