// gaterun: plays the game, checks content and edits the saved progress (docs/program.md).
#include <iostream>

#include "app/Program.h"

int main(int argc, char** argv) {
    gr::Program program(std::cout, std::cerr);
    return program.Run(argc, argv);
}
