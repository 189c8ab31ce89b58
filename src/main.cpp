/*
 * Program entry: passes the arguments to RunTarnwell and returns its exit code.
 */
#include "ui/TarnwellApp.h"

int main(int argc, char** argv) {
    return tarnwell::RunTarnwell(argc, argv);
}
