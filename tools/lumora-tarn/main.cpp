/*
 * Picks the command named by the first argument and passes it the remaining words. The value a
 * command returns becomes the exit status of the process, so commands must return one of the
 * cli::Exit values. Help goes to standard output with status 0, while a missing or unknown command
 * is reported on standard error with status 2.
 */
#include "cli.h"

#include <cstring>
#include <iostream>

static const char kHelp[] =
    "Usage: lumora-tarn COMMAND [ARGS]\n"
    "Inspects, packs and decodes Lumora packed media files (.tarn).\n"
    "\n"
    "Commands:\n"
    "  info FILE                          header and index summary as JSON\n"
    "  packets FILE                       one line per packet in delivery order\n"
    "  seek FILE --target-us T --flags F [--next N]\n"
    "                                     the packet a seek lands on\n"
    "  pack INPUT OUTPUT                  pack an MP4, M4A or MKV file (AAC, optional H.264)\n"
    "  decode FILE                        decode every packet; counts and a picture checksum\n"
    "\n"
    "Run 'lumora-tarn COMMAND --help' for details. Exit status: 0 success, 1 bad input,\n"
    "2 wrong usage.\n";

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "lumora-tarn: missing command (see lumora-tarn --help)\n";
        return cli::Usage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kHelp;
        return cli::Ok;
    }
    // With a command and nothing after it argc is 2, both ends of the range coincide and the list
    // is empty; the argc check above keeps the range valid.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "info")
        return cli::info(args);
    if (command == "packets")
        return cli::packets(args);
    if (command == "seek")
        return cli::seek(args);
    if (command == "pack")
        return cli::pack(args);
    if (command == "decode")
        return cli::decode(args);
    std::cerr << "lumora-tarn: unknown command " << command << " (see lumora-tarn --help)\n";
    return cli::Usage;
}
