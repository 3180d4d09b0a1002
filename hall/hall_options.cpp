#include "hall_options.h"

#include <charconv>

namespace korvane::hall {

const char kHallHelp[] =
    "Usage: korvane-hall [OPTIONS]          serve the hall of fame\n"
    "       korvane-hall verify FILE        replay a recording and print each game's score\n"
    "       korvane-hall --help | --version\n"
    "\n"
    "A hall of fame whose every score is proven: a score is stored only when replaying its\n"
    "recording with the game's engine gives exactly that score.\n"
    "\n"
    "  --database FILE|URL     SQLite file (default hall.sqlite in the project folder), or\n"
    "                          postgresql://USER[:PASSWORD]@HOST[:PORT]/DB\n"
    "  --port N                port to listen on (default 8643)\n"
    "  --listen ADDRESS        address to listen on (default 127.0.0.1)\n"
    "  --web DIR               the browser build served under /play/ (default: the build's\n"
    "                          page folder, build-web in the project folder)\n"
    "  --ticket-lifetime SECS  how long a ticket is valid (default 7200)\n"
    "  --threads N             requests handled at once (default 8)\n"
    "  --max-frames N          the longest game a replay runs, in frames (default 2000000)\n"
    "  --help, --version       show this help or the version and exit\n"
    "\n"
    "verify exits 0 when every game replays as recorded, 3 at the first difference, 2 for a\n"
    "file that cannot be read or is not a recording.\n";

namespace {

bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc() && ptr == text.data() + text.size() && out >= lo && out <= hi;
}

}  // namespace

std::optional<HallOptions> ParseHallOptions(const std::vector<std::string>& args,
                                            std::string& why) {
    HallOptions o;
    o.database = KORVANE_SOURCE_DIR "/hall.sqlite";
    o.webDir = KORVANE_SOURCE_DIR "/build-web";
    size_t i = 0;
    if (!args.empty() && args[0] == "verify") {
        if (args.size() != 2) {
            why = "usage: korvane-hall verify FILE";
            return std::nullopt;
        }
        o.mode = HallOptions::Mode::Verify;
        o.verifyFile = args[1];
        return o;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") return o.mode = HallOptions::Mode::Help, o;
        if (a == "--version") return o.mode = HallOptions::Mode::Version, o;
        if (i + 1 >= args.size()) {
            why = "unknown option or missing value: '" + a + "' (see --help)";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        int64_t n = 0;
        if (a == "--database" && !v.empty()) {
            o.database = v;
        } else if (a == "--listen" && !v.empty()) {
            o.listen = v;
        } else if (a == "--web") {
            o.webDir = v;
        } else if (a == "--port" && ParseInt(v, 1, 65535, n)) {
            o.port = static_cast<int>(n);
        } else if (a == "--ticket-lifetime" && ParseInt(v, 1, 366 * 86400, n)) {
            o.ticketLifetime = n;
        } else if (a == "--max-frames" && ParseInt(v, 1, int64_t{1} << 40, n)) {
            o.maxFrames = n;
        } else if (a == "--threads" && ParseInt(v, 1, 256, n)) {
            o.threads = static_cast<int>(n);
        } else {
            why = "bad option '" + a + " " + v + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace korvane::hall
