#!/usr/bin/env python3
"""Writes the seed corpus of XMLCatalog_fuzz beside its hand-made seeds: documents that reach
every repeated element twice at each level, every entity, CDATA inside a name, and each list
in its empty forms, as UTF-16LE."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "XMLCatalog")


def keyword(name, new=None):
    return "<Keyword>\n<Name>%s</Name>\n%s</Keyword>" % (name, "<NewName>%s</NewName>\n" % new if new else "")


def category(name, children=""):
    inner = "<CategoryList>\n%s</CategoryList>\n" % children if children else ""
    return "<Category>\n<Name>%s</Name>\n<Attributes>0</Attributes>\n<IconID>4</IconID>\n%s</Category>" % (name, inner)


def asset(name, keywords=(), categories=()):
    out = "<Asset>\n<Name>%s</Name>\n<Folder>&lt;Local\\1&gt;\\</Folder>\n<FileType>JPEG</FileType>\n" % name
    out += "<ImageType></ImageType>\n<SortOrder>2</SortOrder>\n<CRC>-9</CRC>\n<DBDate>20090314 08:05:09.007</DBDate>\n"
    out += "<Caption>c</Caption>\n<Author>a</Author>\n<Notes>n</Notes>\n<Rating>3</Rating>\n"
    out += "<AssetKeywordList>\n%s</AssetKeywordList>\n" % "".join("<AssetKeyword>%s</AssetKeyword>" % k for k in keywords)
    out += "<AssetCategoryList>\n%s</AssetCategoryList>\n" % "".join(
        "<AssetCategory>%s</AssetCategory>" % c for c in categories)
    return out + "</Asset>"


def root(name):
    return ("<FolderRoot>\n<Name>%s</Name>\n<DiscID>00000001</DiscID>\n<RootType>Local</RootType>\n<SysPath>/</SysPath>\n"
            "<DBRootPath>Local\\1</DBRootPath>\n<VolumeLabel>V</VolumeLabel>\n<FileSystemType/>\n</FolderRoot>" % name)


def document(*lists):
    return '<VykDB Version="1.7.0">\n' + "".join(lists) + "</VykDB>"


def listed(tag, *elements):
    return "<%s>\n%s</%s>\n" % (tag, "".join(elements), tag)


seeds = {
    "repetitions": document(
        listed("KeywordList", keyword("a"), keyword("b", "c")),
        listed("CategoryList", category("p", category("q", category("r") + category("s")) + category("t")), category("u")),
        listed("AssetList", asset("one.jpg", ["a", "b"], ["p\\q", "u"]), asset("two.jpg", ["c"], ["u"])),
        listed("FolderRootList", root("r1"), root("r2"))),
    "every_entity": document(listed("KeywordList", keyword("&amp;&apos;&lt;&gt;&quot;&nbsp;"),
                                    keyword("x&amp;y", "&quot;q&quot;"))),
    "cdata_name": document(listed("KeywordList", keyword("a<![CDATA[<b> & ]]>c"), keyword("<![CDATA[]]>d"))),
    "empty_list_forms": document("<AssetList />\n", "<FolderRootList></FolderRootList>\n"),
    "empty_value_lists": document(listed("AssetList", "<Asset ><Name>n</Name><Folder>f</Folder><FileType>t</FileType>"
                                                      "<ImageType></ImageType><AssetKeywordList/><AssetCategoryList >"
                                                      "</AssetCategoryList></Asset>")),
}

os.makedirs(HERE, exist_ok=True)
for name, text in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.encode("utf-16-le"))
