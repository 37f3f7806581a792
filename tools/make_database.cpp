// make-database PATH: makes an empty project database at PATH for development, tests and a first start.
// It refuses to touch a file that already exists.

#include "tools/MakeDatabase.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 2 || std::string_view(argv[1]).empty()) {
        std::fprintf(stderr, "usage: make-database PATH\n"
                             "Makes an empty project database at PATH. PATH must not exist yet.\n");
        return 2;
    }
    try {
        tools::makeDatabase(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-database: %s\n", e.what());
        return 1;
    }
    return 0;
}
