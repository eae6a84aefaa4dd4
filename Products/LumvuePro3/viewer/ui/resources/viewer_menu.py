#!/usr/bin/env python3
"""Writes the viewer's menus (405 view mode, 21957 edit mode, 21958 develop mode) and its accelerator
table 552 into the resource bundle.

Run from the repository root: python3 Products/LumvuePro3/viewer/ui/resources/viewer_menu.py
"""
import struct
import sys
from pathlib import Path

MF_POPUP, MF_END = 0x10, 0x80

# The batch operations on the shown picture (command, text).
BATCH = [
    (2268, "&Convert..."),
    (2284, "Adjust &Time Stamp..."),
    (2285, "&Rotate or Flip..."),
    (10576, "Batch &Wizard..."),
    (11060, "R&AW Processing..."),
    (21851, "&Exposure..."),
    (21852, "Re&size..."),
    (21853, "Set &Metadata..."),
    (21860, "Re&name..."),
    (21861, "Colour &Profile..."),
]

# (text, command) or (text, [items]) or None for a separator. A mnemonic letter is used once per
# menu: the View menu's later items have none, its letters being taken.
MENU = [
    ("&File", [
        ("&Open...", 2258),
        ("&Paste\tCtrl+V", 2273),
        None,
        ("Re&name...\tF2", 2262),
        ("&Delete", 2261),
        ("Cop&y to Folder...", 2274),
        ("&Move to Folder...", 2275),
        ("Move to Private &Folder", 21857),
        ("&Remove from List", 2255),
        ("Close the L&ist", 2256),
        ("&Watch a Folder...", 2283),
        None,
        # The built-in command extensions' commands; each goes while its extension is not loaded.
        ("Send by &E-mail...", 2071),
        ("&Upload...", 21803),
        ("Send to Ti&Vo...", 2397),
        ("Tavrel Al&bum...", 2072),
        None,
        ("&Save", 10420),
        ("Save &As...", 2280),
        None,
        ("&Close Viewer", 5006),
    ]),
    ("&View", [
        ("&Return to Manage Mode\tEsc", 2240),
        ("&Full Screen\tF11", 2242),
        ("Stat&us Bar", 2247),
        ("Tool &Bar", 2252),
        ("Fil&mstrip\tCtrl+F", 21812),
        None,
        ("&Histogram", 2088),
        ("&Navigator", 2314),
        ("&Magnifier", 2313),
        ("&Properties", 2351),
        ("Pa&ges", 2310),
        ("Magnifier Power Down\tCtrl+Shift+Down", 2431),
        ("Magnifier Power Up\tCtrl+Shift+Up", 2432),
        None,
        ("&Automatic Advance", 2243),
        ("Pause Advance", 2353),
        ("Resume Advance", 2354),
        ("A&dvance Settings...", 2357),
        None,
        ("Zoom &In", 2238),
        ("Zoom &Out", 2239),
        ("Actual &Size", 2254),
        ("Fit &Width", 2300),
        ("Fit H&eight", 2301),
        ("Fit &Picture", 2253),
        ("&Zoom To...", 2302),
        ("&Keep Zoom", 2277),
        ("Pan &Lock", 2160),
        None,
        ("Always on &Top", 200),
        ("Minimize", 2327),
        ("&Customize...", 2349),
    ]),
    ("&Image", [
        ("&Next Image", 1992),
        ("&Previous Image", 1993),
        ("F&irst Image\tHome", 2234),
        ("L&ast Image\tEnd", 2236),
        None,
        ("&First Page", 2248),
        ("Ne&xt Page", 2249),
        ("P&revious Page", 2250),
        ("&Last Page", 2251),
        None,
        ("Re&load", 2237),
        None,
        ("Ra&ting", [
            ("&No Rating (0)", 2114),
            ("&1 Star (1)", 2115),
            ("&2 Stars (2)", 2116),
            ("&3 Stars (3)", 2117),
            ("&4 Stars (4)", 2118),
            ("&5 Stars (5)", 2119),
        ]),
        ("Ta&g", 12210),
        ("Capti&on...", 2263),
        # Its letter is also Effects' (every letter of its name is taken): pressed, it goes to
        # this pop-up first.
        ("&Sound Clip", [
            ("&Play", 2291),
            ("&Stop", 2292),
            ("&Delete", 2309),
        ]),
        # The modes of a plug-in's own view of a sound or film; what each means is the plug-in's.
        ("Plug-in View", [
            ("Mode &1", 1564),
            ("Mode &2", 1565),
            ("Mode &3", 1566),
            ("Mode &4", 1567),
        ]),
        ("Re&move All Categories", 9501),
        ("&Develop", [
            ("&Develop", 10556),
            None,
            ("&Copy Develop Settings...", 21953),
            ("&Paste Develop Settings", 21981),
            ("&Apply Settings Again", 21854),
            ("&Export Developed Picture...", 21949),
            None,
            ("&Restore Original", 21687),
        ]),
        ("&Copy Picture", 2260),
        ("C&ut File", 2281),
        None,
        ("&Edit Image", 2356),
        None,
        ("Rotate Rig&ht", 2329),
        ("Rotate Left", 2328),
        ("Turn the File Upright", 11176),
        None,
        ("Gre&yscale", 2097),
        ("Auto Le&vels", 2672),
        ("Colour Depth", [
            ("&1-bit Black and White", 2315),
            ("&4-bit Greyscale", 2316),
            ("&8-bit Greyscale", 2317),
            ("1&6 Colours", 2318),
            ("25&6 Colours", 2319),
            ("15-bit &High Colour", 2320),
            ("24-bit &True Colour", 2321),
            ("16-bit &Greyscale", 2322),
            ("48-bit &Deep Colour", 2323),
        ]),
        ("Effect&s", [
            ("&Negative", 2497),
            ("&Colourize", 2499),
            ("&Edge Detection", 2501),
            ("&Sobel Edges", 2884),
            ("Cross&hatch", 2516),
            ("&Pencil Sketch", 2521),
            ("C&rayon Drawing", 2891),
        ]),
        ("Ad&just", [
            ("&Resize...", 2304),
            ("R&otate...", 2896),
            ("&Exposure...", 2305),
            ("E&ffects...", 2880),
            None,
            ("&Crop...", 2355),
            ("Red-&eye...", 2358),
            ("Re&pair Brush...", 2882),
            ("&Sharpen...", 2359),
            ("&Unsharp Mask...", 2360),
            ("&Blur...", 2361),
            ("&Noise...", 2370),
            ("&Add Noise...", 2369),
            ("&HSL...", 2367),
            ("RGB Ba&lance...", 2368),
            ("Colour Cas&t...", 2366),
            ("Auto&matic Colour...", 2365),
            ("&Watermark...", 2898),
            ("User-&Defined Filter...", 2503),
            ("Local Contrast...", 10741),
            ("B&orders...", 21478),
            ("Add Te&xt...", 2900),
        ]),
        None,
        ("Text Overlays...", 2303),
        ("Show Text Overlays", 2375),
    ]),
    ("&Display", [
        ("&Hand Tool", 2371),
        ("&Selection Tool", 2372),
        ("&Zoom Tool", 2373),
        ("Zoom to Se&lection", 2338),
        ("Zoom Rectan&gle", 2331),
        ("&End Selection", 2279),
        None,
        ("&Resampling Quality", 2340),
        ("&Under-exposure Warning", 2093),
        ("&Over-exposure Warning", 2095),
        ("Exposure &Thresholds...", 2094),
        None,
        ("Use as &Background", 2286),
        ("Remove Bac&kground", 2308),
    ]),
    ("&Tools", [
        ("&Open with Default Program", 2233),
        ("&Edit with Program", 2334),
        # The configured editors join this pop-up as it opens.
        ("Open in Photo Edito&r", [
            ("&Default Editor", 2138),
            None,
            ("&Configure Editors...", 2184),
        ]),
        None,
        ("Set as Wa&llpaper", [
            ("&Centred", 2265),
            ("&Tiled", 2266),
            ("&Stretched", 21897),
            None,
            ("&Restore Wallpaper", 2267),
        ]),
        ("Slide &Show", 2276),
        ("Slide Show Sett&ings...", 21858),
        ("&Print the List...", 2282),
        ("&Batch", [(text, command) for command, text in BATCH]),
        ("Screen &Capture...", 2396),
        None,
        ("Plug-in Se&ttings", [(" ", 2470)]),
        ("Plug-in &Manager...", 2288),
        ("File &Associations...", 2287),
        ("Colour Mana&gement", 2862),
        ("Optio&ns...", 2230),
    ]),
    ("&Help", [
        ("&Contents", 2873),
        ("&Viewer Help", 2241),
        None,
        ("Start-&up Wizard...", 21514),
        ("Share &Online...", 21862),
        None,
        ("&About Lumvue Pro", 2231),
    ]),
]

# The context menu of the picture (406) and of a selection on it (407); the frame removes what
# does not apply when it opens.
CONTEXT_MENU = [
    ("Picture", [
        ("&Zoom to Selection", 2338),
        ("Fit &Picture", 2253),
        ("Actual &Size", 2254),
        None,
        ("&Next Image", 1992),
        ("Pre&vious Image", 1993),
        None,
        ("&Open with Default Program", 2233),
        ("&Edit with Program", 2334),
        None,
        ("Set as &Wallpaper (Centred)", 2265),
        ("Set as Wallpaper (&Tiled)", 2266),
        ("P&rint...", 2259),
        None,
        ("&Full Screen", 2242),
        ("Return to &Manage Mode", 2240),
    ]),
]
SELECTION_MENU = [
    ("Selection", [
        ("&Zoom to Selection", 2338),
        ("&Copy Picture", 2260),
        ("&End Selection", 2279),
    ]),
]

# Edit mode: the edit history and leaving; the zoom of the edit view; the quick edits.
EDIT_MENU = [
    ("&Edit", [
        ("&Undo\tCtrl+Z", 2311),
        ("&Redo\tCtrl+Y", 2312),
        ("Undo &All", 21948),
        None,
        ("&Save", 10420),
        ("Save As...", 2280),
        None,
        ("&Done Editing", 2195),
    ]),
    ("&View", [
        ("Zoom &In", 2238),
        ("Zoom &Out", 2239),
        ("Actual &Size", 2254),
        ("Fit &Picture", 2253),
        None,
        ("Pre&view Bar", 2496),
    ]),
    # The quick edits of the Image menu, which the edit-mode page's tool groups leave to it.
    ("&Image", [
        ("Gre&yscale", 2097),
        ("Auto Le&vels", 2672),
    ]),
]

# Develop mode: on to edit mode with the developed picture, or done.
DEVELOP_MENU = [
    ("&Develop", [
        ("&Edit the Developed Picture", 2356),
        ("&Copy the Developed Picture", 21954),
        None,
        ("&Done Developing", 2195),
    ]),
    ("&View", [
        ("Zoom &In", 2238),
        ("Zoom &Out", 2239),
        ("Actual &Size", 2254),
        ("Fit &Picture", 2253),
    ]),
]

# flags:key:command as the chrome's ParseShortcuts reads them (0 = no modifier, 2 Ctrl; 27 Escape, 350 F11,
# 86 V, 70 F the filmstrip, 313 Home, 312 End, 61 '=' and 45 '-' for the zoom steps, 48 '0' actual size, 57 '9' fit,
# 341 F2 rename; 6 Ctrl+Shift with 317 Down and 315 Up the magnifier's power). Delete and the rating digits are the frame's own keys: a field with the focus keeps them.
ACCELERATORS = "0:350:2242;0:27:2240;2:86:2273;2:70:21812;0:313:2234;0:312:2236;2:61:2238;2:45:2239;2:48:2254;2:57:2253;0:341:2262;6:317:2431;6:315:2432"


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def items(entries):
    out = b""
    for i, entry in enumerate(entries):
        last = MF_END if i == len(entries) - 1 else 0
        if entry is None:
            out += struct.pack("<HH", last, 0) + text("")
        elif isinstance(entry[1], list):
            out += struct.pack("<H", MF_POPUP | last) + text(entry[0]) + items(entry[1])
        else:
            out += struct.pack("<HH", last, entry[1]) + text(entry[0])
    return out


def main():
    bundle = Path(sys.argv[1] if len(sys.argv) > 1 else "Resources/1033")
    for number, menu in ((405, MENU), (21957, EDIT_MENU), (21958, DEVELOP_MENU), (406, CONTEXT_MENU),
                         (407, SELECTION_MENU)):
        (bundle / "menus" / f"{number}.menu").write_bytes(struct.pack("<HH", 0, 0) + items(menu))
    (bundle / "data" / "552.bin").write_bytes(ACCELERATORS.encode("ascii"))


if __name__ == "__main__":
    main()
