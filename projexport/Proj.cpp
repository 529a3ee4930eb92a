/*
 * Owns PROJ's C objects and turns its error signals into nulls, optionals and text. A ProjContext
 * sets the logging, the network, the search path and the databases first; operations are then
 * created in it and keep its raw pointer, so the context must outlive them. Forward runs one
 * point, and UsedAt runs a point first in order to ask PROJ which operation it chose.
 */
#include "projexport/Proj.h"

#include <proj.h>

#include <cmath>

namespace hte::projexport {

ProjContext::ProjContext(const std::vector<std::string>& folders, const std::string& auxDb)
    : ctx_(proj_context_create()) {
    proj_log_level(ctx_, PJ_LOG_NONE);
    proj_context_set_enable_network(ctx_, 0);
    if (!folders.empty()) {
        std::vector<const char*> paths;
        for (const std::string& folder : folders) {
            paths.push_back(folder.c_str());
        }
        // The exported files first, then PROJ's own data for its database.
        const char* data = proj_info().searchpath;
        std::string own = data != nullptr ? data : "";
        std::vector<std::string> more;
        // Splits the list at each colon: "/a::/b" gives "/a", an empty piece and "/b", and the
        // empty piece is dropped below.
        for (std::size_t start = 0; start < own.size();) {
            const std::size_t end = own.find(':', start);
            more.push_back(own.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? own.size() : end + 1;
        }
        // The pointers are taken only once more is complete, since a growing vector moves its
        // strings and would leave earlier pointers dangling. Both folders and more must live until
        // the call that sets the paths.
        for (const std::string& folder : more) {
            if (!folder.empty()) {
                paths.push_back(folder.c_str());
            }
        }
        proj_context_set_search_paths(ctx_, static_cast<int>(paths.size()), paths.data());
    }
    if (!auxDb.empty()) {
        // PROJ reads this list up to the null entry, so it must stay last.
        const char* aux[] = {auxDb.c_str(), nullptr};
        proj_context_set_database_path(ctx_, nullptr, aux, nullptr);
    }
}

ProjContext::~ProjContext() {
    proj_context_destroy(ctx_);
}

std::string ProjContext::LastError() const {
    const char* text = proj_context_errno_string(ctx_, proj_context_errno(ctx_));
    return text != nullptr ? text : "unknown error";
}

std::unique_ptr<ProjOperation> ProjOperation::FromString(const ProjContext& context, const std::string& text,
                                                         std::string& error) {
    PJ* pj = proj_create(context.Get(), text.c_str());
    if (pj == nullptr) {
        error = "PROJ refuses the operation: " + context.LastError();
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach; the new object owns pj and destroys
    // it.
    return std::unique_ptr<ProjOperation>(new ProjOperation(pj, context.Get()));
}

std::unique_ptr<ProjOperation> ProjOperation::BetweenCrs(const ProjContext& context,
                                                         const std::string& source, const std::string& target,
                                                         std::string& error) {
    // Nothing normalises the axes here, so points go in and come out in the axis order each CRS
    // defines, such as latitude first for a geographic EPSG code.
    PJ* pj = proj_create_crs_to_crs(context.Get(), source.c_str(), target.c_str(), nullptr);
    if (pj == nullptr) {
        error = "PROJ finds no operation from " + source + " to " + target + ": " + context.LastError();
        return nullptr;
    }
    return std::unique_ptr<ProjOperation>(new ProjOperation(pj, context.Get()));
}

ProjOperation::~ProjOperation() {
    proj_destroy(pj_);
}

std::optional<Triple> ProjOperation::Forward(const Triple& in) const {
    PJ_COORD c = proj_coord(in[0], in[1], in[2], 0.0);
    c = proj_trans(pj_, PJ_FWD, c);
    // PROJ marks a failed point with HUGE_VAL. The error state is cleared so that one failed point
    // leaves no error behind for the next.
    if (!std::isfinite(c.v[0]) || !std::isfinite(c.v[1]) || !std::isfinite(c.v[2]) || c.v[0] == HUGE_VAL) {
        proj_errno_reset(pj_);
        return std::nullopt;
    }
    return Triple{c.v[0], c.v[1], c.v[2]};
}

std::string ProjOperation::UsedAt(const Triple& point) const {
    std::string definition;
    // Run only for its effect: PROJ records the operation used by the last transformation, and the
    // result is not needed.
    Forward(point);
    PJ* used = proj_trans_get_last_used_operation(pj_);
    PJ* which = used != nullptr ? used : pj_;
    const PJ_PROJ_INFO info = proj_pj_info(which);
    if (info.id != nullptr && info.description != nullptr) {
        definition = std::string(info.description) + ": ";
    }
    if (const char* text = proj_as_proj_string(ctx_, which, PJ_PROJ_5, nullptr)) {
        definition += text;
    } else if (info.definition != nullptr) {
        definition += info.definition;
    }
    // The operation PROJ hands back is a separate object that the caller must destroy; pj_ stays
    // with this class.
    if (used != nullptr) {
        proj_destroy(used);
    }
    return definition;
}

std::string ProjVersion() {
    const char* version = proj_info().version;
    return version != nullptr ? version : "";
}

} // namespace hte::projexport
