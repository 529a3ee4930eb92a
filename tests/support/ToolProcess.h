// Running a built command-line tool as a process, as a user's shell would: its standard input from a file,
// a pipe the test holds, or closed; its standard output and error into files; its end by exit or by signal.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace hte::test {

// The path of a tool of this build (<build>/bin/NAME; the test programs live in <build>/tests).
std::string ToolPath(const std::string& name);

// Whether a program of the system (gdalinfo, cct) is on PATH, for the tests that run it.
bool OnPath(const std::string& program);

struct ProcessEnd {
    int Status = -1; // exit status, or -1 when a signal ended the process
    int Signal = 0;  // the signal that ended it, or 0
    std::string Out;
    std::string Err;
};

class ToolProcess {
public:
    enum class Input { File, Pipe, Closed };
    // File: a new file; Append: the file process.out in folder as it is, opened for appending (">>").
    enum class Output { File, Append, Closed };

    // Starts NAME with args. For Input::File, inputPath is its standard input; for Input::Pipe, the test
    // writes with Write and closes with CloseInput. Output and error go to files in folder.
    // A fileSizeLimit above 0 is the process's limit on the size of the files it writes (RLIMIT_FSIZE,
    // bytes). A process never leaves a core file.
    ToolProcess(const std::string& name, const std::vector<std::string>& args, const std::string& folder,
                Input input = Input::File, const std::string& inputPath = "/dev/null",
                Output output = Output::File, long fileSizeLimit = 0);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    void Write(const std::string& bytes);
    void CloseInput();
    void Kill(int signal);
    // Waits for the end and gathers both outputs.
    ProcessEnd Wait();

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string outPath_;
    std::string errPath_;
};

// Runs NAME to its end with standard input from inputPath.
ProcessEnd RunToolProcess(const std::string& name, const std::vector<std::string>& args,
                          const std::string& folder, const std::string& inputPath = "/dev/null");

} // namespace hte::test
