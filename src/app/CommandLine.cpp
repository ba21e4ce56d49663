/*
 * Turns the argument list into a CommandLine, or into one error text when something is malformed.
 * Parse walks the arguments once, with options that need a value consuming the next argument, and
 * then checks combinations that depend on the whole line. The first problem stops parsing, and the
 * caller gets nullopt, not a half-filled result.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace leanline {

namespace {
// The whole text must be a number: "12x" stops before the end and fails, as do empty text and
// values too large for an int. from_chars accepts a leading minus but no plus sign or leading
// space.
bool ParseInt(const std::string& text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// stod throws on text without a number or out of range, which the catch turns into false. "1.5s"
// uses 3 of 4 characters and is refused; the finite test rejects "inf" and "nan", which stod
// itself accepts.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0.0;
    } catch (...) {
        return false;
    }
}
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string* error) {
    CommandLine cl;
    // Fills the error text if the caller passed a place for it, and returns nullopt, so each check
    // can report and leave in one statement.
    auto fail = [&](std::string why) -> std::optional<CommandLine> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the option after value() moves i on, so a later message still names the
        // option and not its value.
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. The next
        // argument is taken as it stands, even with a leading dash, which lets "--seed -5" work.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad option later in the line still gives an
            // error.
            cl.help = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--windowed") {
            cl.windowed = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--json") {
            cl.json = true;
        } else if (a == "--verbose") {
            cl.verbose = true;
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WIDTHxHEIGHT");
            auto x = v.find('x');
            int w = 0, h = 0;
            // "1280x720" splits at position 4 into 1280 and 720. The npos test comes first because
            // npos + 1 wraps to 0 and would parse the whole text as the height. Both sides must
            // lie between 64 and 16384.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("--size needs WIDTHxHEIGHT, for example 1280x720");
            cl.width = w;
            cl.height = h;
        } else if (a == "--scene") {
            if (!value(cl.scene)) return fail("--scene needs a scene name");
        } else if (a == "--track") {
            if (!value(cl.track)) return fail("--track needs a track scene name");
        } else if (a == "--race-type") {
            if (!value(cl.raceType)) return fail("--race-type needs a race type name");
        } else if (a == "--difficulty") {
            if (!value(cl.difficulty)) return fail("--difficulty needs Easy, Medium or Hard");
        } else if (a == "--vehicle") {
            if (!value(cl.vehicle)) return fail("--vehicle needs a vehicle template name");
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--ad-service") {
            if (!value(v))
                return fail("--ad-service needs an address (https://..., or \"\" for none)");
            cl.adService = v;
        } else if (a == "--save-replay") {
            if (!value(cl.saveReplay)) return fail("--save-replay needs a file name");
        } else if (a == "--replay") {
            if (!value(cl.replay)) return fail("--replay needs a replay file");
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return fail("--screenshot needs a PNG file name");
        } else if (a == "--seconds" || a == "--at") {
            double s = 0;
            if (!value(v) || !ParseSeconds(v, s)) return fail(a + " needs a number of seconds");
            if (a == "--seconds")
                cl.seconds = s;
            else
                cl.screenshotAt = s;
        } else if (a == "--laps" || a == "--opponents" || a == "--seed") {
            // The three options share the parsing and differ in their limits: laps start at 1,
            // opponents at 0, and a seed may be any int.
            int n = 0;
            if (!value(v) || !ParseInt(v, n)) return fail(a + " needs a whole number");
            if (a == "--laps") {
                if (n < 1) return fail("--laps needs at least 1");
                cl.laps = n;
            } else if (a == "--opponents") {
                if (n < 0) return fail("--opponents cannot be negative");
                cl.opponents = n;
            } else {
                cl.seed = n;
            }
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (cl.windowed && cl.fullscreen) return fail("--windowed and --fullscreen exclude each other");
    if (!cl.replay.empty() && (!cl.scene.empty() || !cl.track.empty() || !cl.raceType.empty()))
        return fail(
            "--replay plays the track of its recording: no --scene, --track or --race-type");
    if (!cl.replay.empty() && !cl.saveReplay.empty())
        return fail("--save-replay records a headless race, not a replay being watched");
    return cl;
}

// Tells whether any race setting was given, so that one such option is enough to ask for a race.
bool CommandLine::HasRaceFlags() const {
    return !track.empty() || !raceType.empty() || laps || opponents || !difficulty.empty() ||
           seed || !vehicle.empty();
}

std::string CommandLine::Usage() {
    // The raw string is printed exactly as laid out, so its spacing is part of the output. The
    // text must not contain a closing parenthesis directly followed by a double quote, which would
    // end the literal. Options added to Parse have to be added here by hand.
    return R"(Usage: leanline [options]

  --windowed | --fullscreen   window mode (default: windowed)
  --size WxH                  window size in pixels (default 1280x720)
  --scene NAME                start in this scene instead of the first one
  --headless                  no window and no sound; runs at a fixed frame time
  --seconds T                 with --headless: stop after T simulated seconds
  --track SCENE               race on this track (in the window, or headless)
  --race-type NAME            Circuit, LapKnockout, TimeTrial, SpeedTrap,
                              Checkpoints, Elimination or Drift
  --laps N  --opponents N     race settings (opponents up to the track's grid)
  --difficulty NAME           Easy, Medium or Hard
  --seed N                    random seed (same seed, same race)
  --vehicle NAME              the player's vehicle template (SportBike_Player,
                              TourerBike_Player, Coupe_Player)
  --json                      print the race results as JSON
  --save-replay FILE          headless race: write its replay to FILE
  --replay FILE               watch a saved replay (opens its track)
  --screenshot FILE --at T    draw offscreen and save a PNG after T seconds
  --data-dir DIR              where preferences, the career file and the log live
  --ad-service URL            the ad configuration service (https, or http on
                              127.0.0.1); "" for none; default: assets/config/ads.json
  --verbose                   show the game's diagnostic lines on the terminal too
  --help                      this text
)";
}

}
