#!/usr/bin/env python3
"""Writes the set files the tests compare with, from the file's description alone: UTF-16LE
text of "key::value\\n" lines with one NUL unit at the end. Run it in this folder."""

def set_file(lines):
    text = "".join(f"{key}::{value}\n" for key, value in lines)
    return text.encode("utf-16-le") + b"\0\0"

# A catalog-only backup to a folder, database choice 2 (0x2 + 0x8); no music folder.
catalog_only = [
    ("Name", "Backup set"),
    ("Date", "128869369890000000"),
    ("RootID", "1"),
    ("UnitID", "1"),
    ("SpanID", "0"),
    ("RootFolderID", "0"),
    ("RootFlags", "10"),
    ("RootFolder", ""),
    ("BackupPath", "/backups/LumvueBK_2009-05-17"),
    ("Default", "FALSE"),
    ("SerialNumber", "0"),
    ("Desktop", "/home/anna/Desktop"),
    ("My Documents", "/home/anna/Documents"),
    ("My Pictures", "/home/anna/Pictures"),
    ("My Video", "/home/anna/Videos"),
    ("Label", ""),
    ("Update No", "1"),
    ("Master", "FALSE"),
]

# The folder /photos with its pictures, database choice 0 and images only (0x1 + 0x40 + 0x200),
# a disc span's last disc of a set whose name leaves the Basic Multilingual Plane.
one_folder = [
    ("Name", "Familie M\u00fcller \U0001F4F7"),
    ("Date", "-1"),
    ("RootID", "12"),
    ("UnitID", "9007199254740993"),
    ("SpanID", "40"),
    ("RootFolderID", "77"),
    ("RootFlags", "577"),
    ("RootFolder", "/photos"),
    ("BackupPath", "/media/anna/DISC/LumvueBK_2009-05-17(1)"),
    ("Default", "FALSE"),
    ("SerialNumber", "-2147483648"),
    ("Desktop", ""),
    ("My Documents", ""),
    ("My Pictures", "/home/anna/Bilder"),
    ("My Video", "/home/anna/Videos"),
    ("My Music", "/home/anna/Musik"),
    ("Label", "Familie M\u00fc(3)"),
    ("Update No", "3"),
    ("Master", "TRUE"),
]

for name, lines in (("catalog-only.bkup", catalog_only), ("one-folder.bkup", one_folder)):
    with open(name, "wb") as out:
        out.write(set_file(lines))
