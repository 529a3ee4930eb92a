// PROJ's library (libproj, PROJ >= 7.2) for the export: a context that finds the exported files in one
// folder, and operations made from PROJ strings, run one point at a time as cct runs them.
#pragma once

#include "projexport/Model.h"

#include <memory>
#include <string>
#include <vector>

struct pj_ctx;
struct PJconsts;

namespace hte::projexport {

class ProjContext {
public:
    // A context whose grid and file search path is folders (the folder of the exported files), and whose
    // network access is off; an auxiliary database when auxDb is not empty.
    explicit ProjContext(const std::vector<std::string>& folders = {}, const std::string& auxDb = {});
    ~ProjContext();
    ProjContext(const ProjContext&) = delete;
    ProjContext& operator=(const ProjContext&) = delete;
    pj_ctx* Get() const { return ctx_; }
    // The last error of the context in PROJ's words.
    std::string LastError() const;

private:
    pj_ctx* ctx_;
};

class ProjOperation {
public:
    // The operation of a PROJ string (a pipeline), or between two CRSs named as PROJ names them
    // ("EPSG:2100"); null, with the reason in error, when PROJ refuses it.
    static std::unique_ptr<ProjOperation> FromString(const ProjContext& context, const std::string& text,
                                                     std::string& error);
    static std::unique_ptr<ProjOperation> BetweenCrs(const ProjContext& context, const std::string& source,
                                                     const std::string& target, std::string& error);
    ~ProjOperation();
    ProjOperation(const ProjOperation&) = delete;
    ProjOperation& operator=(const ProjOperation&) = delete;

    // The point through the operation, forward; nothing where PROJ gives no finite result (outside the
    // triangulation, for one).
    std::optional<Triple> Forward(const Triple& in) const;
    // The PROJ string of the operation that PROJ runs for the point (for one chosen between two CRSs, the
    // one it picks there).
    std::string UsedAt(const Triple& point) const;

private:
    ProjOperation(PJconsts* pj, pj_ctx* ctx) : pj_(pj), ctx_(ctx) {}
    PJconsts* pj_;
    pj_ctx* ctx_;
};

// PROJ's version, "9.1.1".
std::string ProjVersion();

} // namespace hte::projexport
