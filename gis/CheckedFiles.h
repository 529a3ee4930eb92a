// The files that GDAL writes for an output, through a file system of ours that keeps the system's reason
// of every write, flush and close that fails. GDAL's drivers do not all look at what their writes return:
// a GeoJSON, KML or Shapefile cut short by a full disk or a file-size limit would otherwise be closed
// without a failure. A path given as CheckedPath(path) is the same file to every GDAL call.
#pragma once

#include <string>

namespace hte::gis {

// The name under which GDAL reaches path through the checking file system (installed on first use); path
// is made absolute.
std::string CheckedPath(const std::string& path);

// The system's reason for the first failure of a write, flush or close since the last call ("No space left
// on device"); empty when every one succeeded. Clears it.
std::string TakeWriteFailure();

// Before a new output: no failure, and files read back again (after a failure nothing is read, so that a
// driver closing an output cut short does not read what is left of it).
void ResetWriteFailures();

} // namespace hte::gis
