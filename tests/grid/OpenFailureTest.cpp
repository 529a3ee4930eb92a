// The two wordings of every open failure: the window's Greek reasons and the tools' English ones, with the
// system's own text where ours has none.
#include "grid/OpenFailure.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace hte::grid;

namespace hte::test {
namespace {

struct Case {
    OpenFailure Failure;
    int SystemError;
    const char* Greek;
    const char* English;
};

TEST(OpenFailureTest, EachFailureInBothLanguages) {
    const Case cases[] = {
        {OpenFailure::None, 0, "", ""},
        {OpenFailure::Missing, 0, "δεν υπάρχει", "No such file or directory"},
        {OpenFailure::NoPermission, EPERM, "δεν επιτρέπεται η ανάγνωση", "Permission denied"},
        {OpenFailure::Folder, 0, "είναι φάκελος, όχι αρχείο", "Is a directory"},
        {OpenFailure::NotRegular, 0, "δεν είναι κανονικό αρχείο", "not a regular file"},
        {OpenFailure::CutShort, 0, "έγινε μικρότερο κατά την ανάγνωση",
         "the file became shorter while it was read"},
        {OpenFailure::System, ENOSPC, "No space left on device", "No space left on device"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenFailureText(c.Failure, c.SystemError, Language::El), c.Greek);
        EXPECT_EQ(OpenFailureText(c.Failure, c.SystemError, Language::En), c.English);
    }
}

} // namespace
} // namespace hte::test
