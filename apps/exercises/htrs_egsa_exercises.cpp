// htrs-egsa-exercises: exercise sheets with a point for every student, their key, and grading.
#include "apps/exercises/ExercisesCommand.h"
#include "cli/ToolMain.h"

int main(int argc, char** argv) {
    return hte::cli::RunToolMain(argc, argv, "htrs-egsa-exercises", hte::apps::ExercisesMain);
}
