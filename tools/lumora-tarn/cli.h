#pragma once

#include "tarn_demux.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Shared pieces of the lumora-tarn commands. Exit status: 0 success, 1 bad input, 2 wrong usage.
namespace cli {

enum Exit
{
    Ok = 0,
    BadInput = 1,
    Usage = 2
};

// Prints "lumora-tarn: FILE: message" on standard error; returns BadInput.
int badInput(const std::string &file, const std::string &message);
// Prints "lumora-tarn COMMAND: message (see ...)" on standard error; returns Usage.
int usage(const std::string &command, const std::string &message);

// Options of one command: names that take a value, positional arguments, and whether --help was given.
struct Args
{
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    bool help = false;
};
// Returns false (after printing a usage message) on an unknown option or a missing value.
bool parse(const std::string &command, const std::vector<std::string> &argv,
           const std::vector<std::string> &valueOptions, Args *out);
bool parseInt(const std::string &text, int64_t *value);

// A packed file opened with the reader: probe, header and index. Returns Ok or BadInput (reported).
struct Packed
{
    TarnFileSource source;
    TarnDemuxContext ctx{source};
};
int openPacked(const std::string &path, Packed *packed);

int info(const std::vector<std::string> &argv);
int packets(const std::vector<std::string> &argv);
int seek(const std::vector<std::string> &argv);
int pack(const std::vector<std::string> &argv);
int decode(const std::vector<std::string> &argv);

} // namespace cli
