#!/usr/bin/env python3
"""Writes an XML catalog from the format's own description, without our writer: two keywords,
a three-level category tree, three assets (the first with every optional field) and two folder
roots, as UTF-16LE. Usage: write_xml_catalog.py <file>"""
import sys
from xml.sax.saxutils import escape


def esc(value):
    return escape(value, {"'": "&apos;", '"': "&quot;"})


def text(tag, value):
    return "<%s>%s</%s>\n" % (tag, esc(value), tag)


def num(tag, value):
    return "<%s>%d</%s>\n" % (tag, value, tag)


def category(name, attributes, icon, children):
    out = "<Category>\n" + text("Name", name) + num("Attributes", attributes)
    if icon:
        out += num("IconID", icon)
    if children:
        out += "<CategoryList>\n" + "".join(children) + "</CategoryList>\n"
    return out + "</Category>"


def values(list_tag, tag, items):
    if not items:
        return ""
    return "<%s>\n%s</%s>\n" % (list_tag, "".join("<%s>%s</%s>" % (tag, esc(v), tag) for v in items), list_tag)


def asset(name, extra="", keywords=(), categories=()):
    out = "<Asset>\n" + text("Name", name) + text("Folder", "<Local\\0A0B0C0D>\\2009\\")
    out += text("FileType", "JPEG") + text("ImageType", "JPEG File") + extra
    out += values("AssetKeywordList", "AssetKeyword", keywords)
    out += values("AssetCategoryList", "AssetCategory", categories)
    return out + "</Asset>"


def root(name, serial, path):
    return ("<FolderRoot>\n" + text("Name", name) + text("DiscID", serial) + text("RootType", "Local")
            + text("SysPath", path) + text("DBRootPath", "Local\\" + serial) + text("VolumeLabel", name.upper())
            + text("FileSystemType", "ext4") + "</FolderRoot>")


every_optional = (num("SortOrder", 7) + num("CRC", -123456789) + text("DBDate", "20090314 08:05:09.007")
                  + text("Caption", "Anna's \"day\"") + text("Author", "Bo") + text("Notes", "line one\nline two")
                  + num("Rating", 5))
doc = '<VykDB Version="1.7.0">\n'
doc += ("<KeywordList>\n<Keyword>\n" + text("Name", "sea & sky") + "</Keyword><Keyword>\n" + text("Name", "old")
        + text("NewName", "new") + "</Keyword></KeywordList>\n")
doc += ("<CategoryList>\n" + category("Places", 3, 12, [category("Italy", 0, 0, [category("Rome <old>", 0, 0, [])])])
        + "</CategoryList>\n")
doc += ("<AssetList>\n" + asset("full.jpg", every_optional, ["sea & sky", "new"], ["Places\\Italy\\Rome <old>"])
        + asset("plain.jpg") + asset("caf\u00e9 \U0001F600.jpg", "", ["old"]) + "</AssetList>\n")
doc += ("<FolderRootList>\n" + root("photos", "0A0B0C0D", "/media/photos") + root("archive", "00C0FFEE", "/srv/archive")
        + "</FolderRootList>\n")
doc += "</VykDB>"
with open(sys.argv[1], "wb") as f:
    f.write(doc.encode("utf-16-le"))
