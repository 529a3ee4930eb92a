#include "gis/PointLayerSink.h"

#include "cli/OutputFile.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace hte::gis {

using namespace hte::cli;

using namespace hte::engine;

namespace {

// The module, loaded once per process; its entry, or nullptr and the reason.
NewPointLayerWriterFunction LoadModule(std::string& problem) {
    static std::once_flag once;
    static NewPointLayerWriterFunction entry = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        const std::filesystem::path module =
            program.parent_path().parent_path() / HTE_MODULE_DIR / "htrs-egsa-point-layer.so";
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = ::dlerror();
            failure = "cannot load the point layer writer " + module.string() + ": " +
                      (reason != nullptr ? reason : "unknown reason");
            return;
        }
        entry = reinterpret_cast<NewPointLayerWriterFunction>(::dlsym(handle, NewPointLayerWriterName));
        const auto share =
            reinterpret_cast<ShareTemporaryTableFunction>(::dlsym(handle, ShareTemporaryTableName));
        if (entry == nullptr || share == nullptr) {
            entry = nullptr;
            failure =
                module.string() + " lacks " + NewPointLayerWriterName + " or " + ShareTemporaryTableName;
            return;
        }
        // One table of temporary files for the whole process: the program's, whose handler is installed.
        InstallSignalCleanup();
        const TemporaryTable table = OwnTemporaryTable();
        share(table.Note, table.Forget);
        // The handle stays open for the rest of the process: the writers' code lives in it.
    });
    problem = failure;
    return entry;
}

} // namespace

std::unique_ptr<PointLayerSink> LoadPointLayerWriter(const LayerFormat& format, InputForm to,
                                                     const std::string& target, std::string& problem) {
    const NewPointLayerWriterFunction entry = LoadModule(problem);
    if (entry == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PointLayerSink> writer(
        entry(std::string(format.Name).c_str(), static_cast<int>(to), target.c_str()));
    if (!writer) {
        problem = "the point layer writer does not know the format " + std::string(format.Name);
    }
    return writer;
}

} // namespace hte::gis
