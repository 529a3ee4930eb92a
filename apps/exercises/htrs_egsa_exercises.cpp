// htrs-egsa-exercises: exercise sheets with a point for every student, their key, and grading.
#include "cli/ToolMain.h"
#include "apps/exercises/ExercisesCommand.h"

int main(int argc, char** argv) {
    return hte::tools::RunToolMain(argc, argv, "htrs-egsa-exercises", hte::tools::ExercisesMain);
}
