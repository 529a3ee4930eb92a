// Writes to a file descriptor that keep the system's reason for a failure, for the messages of every program
// that writes a file of points ("No space left on device").
#pragma once

#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace hte::survey {

// An output stream buffer over a file descriptor that keeps the errno of a failed write, so that the
// message can name the system's reason ("No space left on device"). It does not close the descriptor.
class DescriptorBuf final : public std::streambuf {
public:
    explicit DescriptorBuf(int fd = -1);
    void Attach(int fd) { fd_ = fd; }
    int Error() const { return error_; } // 0 while every write has succeeded

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

public:
    // Writes what is buffered, then the pieces, in order, with as few writev() calls as the system allows.
    bool WriteGathered(std::span<const std::string_view> pieces);

private:
    bool Drain();
    bool WriteAll(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

// An ostream over a DescriptorBuf.
class DescriptorStream final : public std::ostream {
public:
    explicit DescriptorStream(int fd = -1) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }
    void Attach(int fd) { buf_.Attach(fd); }
    int Error() const { return buf_.Error(); }

private:
    DescriptorBuf buf_;
};

// Writes the pieces to out, in order: for a DescriptorStream in writev() calls of many pieces at once, so
// that a run of blocks of rows costs the system one call instead of one a block. Sets badbit when a write
// fails.
void WriteGathered(std::ostream& out, std::span<const std::string_view> pieces);

// The system's reason for a failed write to out: the errno that a DescriptorStream kept, or a plain text
// for another stream.
std::string WriteFailure(const std::ostream& out);

} // namespace hte::survey
