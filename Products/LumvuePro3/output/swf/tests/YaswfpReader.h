// Reading a movie with python3-yaswfp (Debian's SWF parser), printed in the walker's summary
// form: one header line, then one line a tag without End.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WinTesting/RunProgram.h"

namespace swfyaswfp {

// Runs a Python script over a movie file and returns what it prints, line by line, for comparison
// with Movie::Lines(). Available tells whether the module can be imported, and Read does the run.
// The script rebuilds the walker's text field by field, so a change to a summary there needs the
// same change here. Its signed() does the work of SB, turning 29 in 5 bits into -3, and a tag
// without a branch prints "unread" instead of stopping the run.
inline constexpr const char* kScript = R"PY(
import sys
from yaswfp import swfparser

class Parser(swfparser.SWFParser):
    # A bitmap without its own tables starts its data with an end-of-image marker, which the
    # stock handler refuses: take the data whole.
    def _handle_tag_definebitsjpeg2(self):
        obj = swfparser._make_object("DefineBitsJPEG2")
        length = self._src.guard
        obj.CharacterID = swfparser.unpack_ui16(self._src)
        obj.ImageData = self._src.read(length - 2)
        return obj

def signed(value, bits):
    if value is None or not bits:
        return 0
    return value - (1 << bits) if value >= 1 << (bits - 1) else value

def opt(obj, name):
    return str(getattr(obj, name)) if hasattr(obj, name) else "-"

def matrix(m):
    scale = "-,-"
    if m.HasScale:
        scale = "%d,%d" % (signed(m.ScaleX, m.NScaleBits), signed(m.ScaleY, m.NScaleBits))
    return "%s,%d,%d" % (scale, signed(m.TranslateX, m.NTranslateBits), signed(m.TranslateY, m.NTranslateBits))

def cxform(c):
    if not c.HasMultTerms:
        return "none"
    n = c.NBits
    return ",".join(str(signed(getattr(c, t + "MultTerm"), n)) for t in ("Red", "Green", "Blue", "Alpha"))

def actions(list_):
    out = []
    for a in list_:
        if a.name == "ActionPush":
            out.append("Push:" + a.String)
        elif a.name == "ActionGotoFrame":
            out.append("GotoFrame:%d" % int.from_bytes(a.raw_payload, "little"))
        elif a.name == "ActionGotoFrame2":
            out.append("GotoFrame2:%d" % (a.raw_payload[0] & 1))
        else:
            out.append(a.name[len("Action"):])
    return " ".join(out)

def shape(t):
    s = t.Shapes
    b = [v or 0 for v in t.ShapeBounds]
    return "%s id=%d bounds=%d,%d,%d,%d fills=%d lines=%d records=%d" % (
        t.name, t.ShapeId, b[0], b[1], b[2], b[3], len(s.FillStyles.FillStyles),
        len(s.LineStyles.LineStyles), len(s.ShapeRecords))

with open(sys.argv[1], "rb") as f:
    p = Parser(f)
h = p.header
r = [v or 0 for v in h.FrameSize]
print(h.Signature, h.Version, h.FileLength, 31, r[0], r[1], r[2], r[3], h.FrameRate, h.FrameCount)
for t in p.tags:
    n = t.name
    if n == "ShowFrame":
        print(n)
    elif n == "SetBackgroundColor":
        print(n, ",".join(str(v) for v in t.BackgroundColor))
    elif n == "PlaceObject2":
        print("%s depth=%d move=%d char=%s matrix=%s cx=%s ratio=%s clip=%s" % (
            n, t.Depth, t.PlaceFlagMove, opt(t, "CharacterId"),
            matrix(t.Matrix) if t.PlaceFlagHasMatrix else "-",
            cxform(t.ColorTransform) if t.PlaceFlagHasColorTransform else "-",
            opt(t, "Ratio"), opt(t, "ClipDepth")))
    elif n == "RemoveObject2":
        print("%s depth=%d" % (n, t.Depth))
    elif n == "FrameLabel":
        print(n, t.Name)
    elif n == "DoAction":
        print(n, actions(t.Actions))
    elif n in ("DefineShape", "DefineShape3"):
        print(shape(t))
    elif n == "DefineBitsJPEG2":
        print("%s id=%d jpeg=%d" % (n, t.CharacterID, len(t.ImageData) - 6))
    elif n == "DefineButton2":
        records = ",".join("%d:%d:%d:%s" % (
            c.ButtonStateHitTest << 3 | c.ButtonStateDown << 2 | c.ButtonStateOver << 1 | c.ButtonStateUp,
            c.CharacterId, c.PlaceDepth, cxform(c.ColorTransform)) for c in t.Characters)
        cond = t.Actions[0]
        word = (cond.CondIdleToOverDown << 7 | cond.CondOutDownToIdle << 6 | cond.CondOutDownToOverDown << 5 |
                cond.CondOverDownToOutDown << 4 | cond.CondOverDownToOverUp << 3 | cond.CondOverUpToOverDown << 2 |
                cond.CondOverUpToIdle << 1 | cond.CondIdleToOverUp | cond.CondKeyPress << 9 |
                cond.CondOverDownToIdle << 8)
        print("%s id=%d records=%s cond=%d actions=%s" % (n, t.ButtonId, records, word, actions(cond.Actions)))
    else:
        print("unread", n)
)PY";

// ok tells only that the script ended with exit code 0. output is kept whole beside the split
// lines, so that a failed run can still be looked into.
struct Reading {
    bool ok = false;
    std::string output;
    std::vector<std::string> lines;
};

// The movie has to be a file on disk, since the script opens it by path. A missing module or an
// exception in the parser shows up as ok being false, not as a C++ exception from the script.
inline Reading Read(const std::filesystem::path& movie) {
    // With -c, Python puts "-c" in sys.argv[0], so the path given after the script arrives as
    // sys.argv[1], where the script looks for it.
    const wintest::ProgramRun run = wintest::RunProgram({"/usr/bin/python3", "-c", kScript, movie.string()});
    Reading reading;
    reading.ok = run.exitCode == 0;
    reading.output = run.output;
    // getline drops the line ends and gives no extra empty entry after the last one, so lines[0]
    // is the movie header and lines[1] the first tag.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) reading.lines.push_back(line);
    return reading;
}

// Starts an interpreter on each call. False covers both a missing interpreter module and a failing
// import, so a caller can tell an absent reader from a movie that does not parse.
inline bool Available() {
    return wintest::RunProgram({"/usr/bin/python3", "-c", "import yaswfp"}).exitCode == 0;
}

}  // namespace swfyaswfp
