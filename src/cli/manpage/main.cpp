// Writes the manual page kelvaran-cli(1) to the file named by its argument.
#include <fstream>
#include <iostream>

#include "cli/c_cli.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kelvaran-cli-manpage FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << cliManPage(KELVARAN_VERSION);
    out.close();
    if (!out) {
        std::cerr << "error: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
