/*
 * Turns command-line words and file paths into checked values for the lumora-tarn commands, and
 * reports failures in one form. A command runs parse on its arguments, converts numeric options
 * with parseInt, then hands a path to openPacked. The two printing helpers return the exit status
 * that goes with their message, so a caller can report and return in one statement.
 */
#include "cli.h"

#include "tarn_av.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace cli {

int badInput(const std::string &file, const std::string &message)
{
    std::cerr << "lumora-tarn: " << file << ": " << message << "\n";
    return BadInput;
}

int usage(const std::string &command, const std::string &message)
{
    std::cerr << "lumora-tarn " << command << ": " << message << " (see lumora-tarn " << command
              << " --help)\n";
    return Usage;
}

bool parse(const std::string &command, const std::vector<std::string> &argv,
           const std::vector<std::string> &valueOptions, Args *out)
{
    // Parsing goes on after --help, so a later unknown option still fails. A lone "-" is
    // positional, and a repeated option keeps its last value.
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &a = argv[i];
        if (a == "--help" || a == "-h") {
            out->help = true;
        } else if (a.size() > 1 && a[0] == '-') {
            bool known = false;
            for (const std::string &name : valueOptions)
                known = known || name == a;
            if (!known) {
                usage(command, "unknown option " + a);
                return false;
            }
            if (i + 1 >= argv.size()) {
                usage(command, a + " needs a value");
                return false;
            }
            // The next word is taken as it stands, so "--target-us -5" stores "-5" instead of
            // failing as an unknown option.
            out->options[a] = argv[++i];
        } else {
            out->positional.push_back(a);
        }
    }
    return true;
}

bool parseInt(const std::string &text, int64_t *value)
{
    if (text.empty())
        return false;
    // strtoll leaves errno alone on success, so a stale value would look like an overflow. "12x"
    // fails below because end stops at the x.
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *value = v;
    return true;
}

int openPacked(const std::string &path, Packed *packed)
{
    const int r = packed->source.open(path);
    if (r < 0)
        return badInput(path, std::strerror(-r));
    uint8_t magic[4] = {};
    int have = 0;
    // A read may return fewer bytes than asked. 0 means the file has ended, and tarn_probe then
    // gets the shorter count.
    while (have < 4) {
        const int n = packed->source.read(magic + have, 4 - have);
        if (n < 0)
            return badInput(path, std::strerror(-n));
        if (n == 0)
            break;
        have += n;
    }
    if (tarn_probe(magic, static_cast<size_t>(have)) == 0)
        return badInput(path, "not a packed media file (it does not start with \"mp4s\")");
    const int h = tarn_read_header(&packed->ctx);
    if (h < 0) {
        const std::string why = packed->ctx.error.empty() ? tarnErrorString(h) : packed->ctx.error;
        return badInput(path, "invalid packed media file: " + why);
    }
    return Ok;
}

} // namespace cli
