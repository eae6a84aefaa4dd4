#!/usr/bin/perl
# Writes the tables that a catalog of the editions 8.0 to Pro 2.5 keeps in its own layout, over a
# catalog of ours in the folder (which holds the tables of the current layout, copied whole):
# write_later_catalog.pl <folder> edition=80|pro1x|90|10|11 [major=1] [minor=<the edition's>]
# [canon=<MakerCanon fields>] [nikon=<MakerNikon fields>] [nodateinfo=1] [roots=1] [empty=Table]
# [assets=<extra assets>].
# Text is Windows-1252 up to edition 10, UTF-8 from edition 11 on.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use CatalogWriter;

my $folder = shift or die "usage: write_later_catalog.pl <folder> edition=... [options]\n";
my %opt = map { split /=/, $_, 2 } @ARGV;
CatalogWriter::init($folder, \%opt);
my $edition = $opt{edition} or die "edition= missing\n";
my %minor = (80 => 2, pro1x => 3, 90 => 4, 10 => 5, 11 => 6);
my $later = $edition ne '80';  # the columns of Pro 1.x on
my $e = $edition eq '11' ? "\xc3\xa9" : "\xe9";  # é

my $id = ['N', 20];
make('Config', [f('MAJOR_VER', 'N', 5), f('MINOR_VER', 'N', 5), f('PATCH_VER', 'N', 5)],
     [$opt{major} // 1, $opt{minor} // $minor{$edition}, 0]);

# The white balance of the older develop settings, one document per asset.
sub rpp {
    my ($temperature, $tint, $multipliers) = @_;
    return '<?xml version="1.0"?><command><name>Develop</name><parameters>' .
           "\n\t\t<int id=\"ExposureCompensationAmount\">0</int>" .
           "\n\t\t<int id=\"UseMultipliersForAsShotWhiteBalance\">$multipliers</int>" .
           "\n\t\t<int id=\"WBTemperature\">$temperature</int>\n\t\t<int id=\"WBTint\">$tint</int>\n" .
           '</parameters></command>';
}

my @assetFields = (f('ASSET_ID', @$id), f('FOLDER_ID', @$id), f('FILE_TP_ID', @$id), f('NAME', 'C', 254),
                   f('CRC', 'N', 11), f('SORT_ORDER', 'I', 4), f('WIDTH', 'I', 4), f('HEIGHT', 'I', 4), f('BPP', 'I', 4),
                   f('NUM_PAGES', 'I', 4), f('RATING', 'I', 4), f('FTCREATED', 'T', 8), f('FTACCESSED', 'T', 8),
                   f('FTMODIFIED', 'T', 8), f('VYKDATE', 'T', 8), f('EXIFDATE', 'T', 8), f('ISREADONLY', 'N', 2),
                   f('ISHIDDEN', 'N', 2), f('CAPTION', 'M', 10), f('NOTES', 'M', 10), f('AUTHOR', 'M', 10),
                   f('SIZE', 'N', 20), f('IMAGE_TYPE', @$id), f('HASASAUDIO', 'N', 2), f('HASEMCPROF', 'N', 2),
                   f('ATTRS', 'I', 4));
push @assetFields, f('HASEXIFSCN', 'N', 2), f('LMTSCNCMPL', 'T', 8), f('RAWDATE', 'T', 8), f('TAGGED', 'N', 2),
                   f('RPPUSED', 'N', 2), f('ISTHMBROT', 'N', 2), f('RPP', 'M', 10) if $later;
my $t2000 = 946730096;  # 2000-01-01 12:34:56 UTC
sub asset {
    my ($aid, $name, $rpp) = @_;
    my @r = ($aid, 11, 5, $name, 77, 0, 640, 480, 24, 1, 0, $t2000, $t2000, $t2000, $t2000, $t2000, 0, -1,
             "Caf${e} au lait", '', '', 123456, 101, 1, -1, 32);
    push @r, -1, $t2000, $BLANK, 1, 0, -1, $rpp // '' if $later;
    return \@r;
}
my @assets = (asset(1000, "caf${e}.jpg", rpp(1920, 0, 0)), asset(1001, 'kept.jpg', rpp(1700, 25, 1)),
              asset(1002, 'plain.jpg'), [$DEL, @{asset(1003, 'gone.jpg', rpp(2500, -25, 0))}]);
push @assets, asset(3000 + $_, "extra$_.jpg", rpp(3000, 50, 0)) for 1 .. ($opt{assets} // 0);
make('Asset', \@assetFields, @assets);

# The tables the earlier editions add record by record; from 9.0 on the folders are copied.
if ($edition eq '80' || $edition eq 'pro1x') {
    make('Folder', [f('FOLDER_ID', @$id), f('NAME', 'C', 254), f('FOLD_RT_ID', @$id), f('PRNT_ID', @$id),
                    f('FOLDR_TYPE', 'I', 4), f('IS_EXCLUDE', 'N', 2), f('ATTRS', 'I', 4)],
         [10, '\\', 1, 0, 0, 0, 0], [11, "Fr${e}d${e}ric", 1, 10, 0, -1, 17]);
}
if ($edition eq '80' || $edition eq 'pro1x' || $edition eq '90') {
    make('LookupValueItem', [f('LV_ITEM_ID', @$id), f('FLD_SET_ID', @$id), f('LLITEM_ID', @$id), f('ASSET_ID', @$id)],
         [1, 233, 100, 1000], [2, 234, 101, 1000], [$DEL, 3, 235, 102, 1001]);
}
if ($edition eq '90' && !$opt{nodateinfo}) {
    make('DateInfo', [f('DATEINFOID', @$id), f('DATEINFDTE', 'C', 8), f('DESC', 'C', 100)],
         [7, '20060704', "F${e}te"], [8, '2006x704', 'not a date']);
}

# A field-set table of an older, shorter layout: the given fields (memos) and then ASSET_ID.
sub fieldSet {
    my ($name, $fields, @rows) = @_;
    my @names = split /,/, $fields;
    make($name, [(map { f($_, 'M', 10) } @names), f('ASSET_ID', @$id)],
         map { my ($asset, @values) = @$_; [@values[0 .. $#names], $asset] } @rows);
}
fieldSet('MakerCanon', $opt{canon}, [1000, map { "canon$_" } 1 .. 40]) if $opt{canon};
fieldSet('MakerNikon', $opt{nikon}, [1000, map { "nikon$_" } 1 .. 40], [1001, map { "second$_" } 1 .. 40])
    if $opt{nikon};

# Roots of every kind, for the local-root listing (this FolderRoot has no index to be copied with).
if ($opt{roots}) {
    make('FolderRoot', [f('FOLD_RT_ID', @$id), f('NAME', 'C', 100), f('DISC_ID', 'C', 40), f('ROOT_TYPE', 'C', 20),
                        f('SYS_PATH', 'C', 254), f('DB_RT_PATH', 'C', 254), f('VOL_NAME', 'C', 60)],
         [1, 'Home', 'disc-1', ' local ', '/home/ann', 'Local\\1', 'HOME'],
         [2, 'Photos', 'disc-2', 'LOCAL', '/srv/photos', 'Local\\2', 'PHOTOS'],
         [3, 'Share', 'disc-3', 'Remote', '//nas/share', 'Remote\\3', 'NAS'],
         [4, 'Disc', 'disc-4', 'Norrith', '', 'Norrith\\4', 'CD'],
         [$DEL, 5, 'Gone', 'disc-5', 'Local', '/gone', 'Local\\5', 'GONE']);
}
