#!/usr/bin/perl
# Writes a catalog of the 6.x edition with Perl's XBase module, a writer independent of our
# engine: write_6x_catalog.pl <folder> [major=0] [keywords=<list id>] [nocols=1] [empty=Table]
# [assets=<extra assets in a Local folder>]. Folders and categories are nested sets; the asset
# columns are numbered (logical values as 1 and 0). Text is Windows-1252, as that edition wrote it.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use CatalogWriter;

my $folder = shift or die "usage: write_6x_catalog.pl <folder> [options]\n";
my %opt = map { split /=/, $_, 2 } @ARGV;
CatalogWriter::init($folder, \%opt);

my $id = ['N', 20];
my $kw = $opt{keywords} // 15;

make('Config', [f('MAJOR_VER', 'N', 5), f('MINOR_VER', 'N', 5)], [$opt{major} // 0, 0]);
# A Local root, the removable ones in the letter cases and blanks the old program wrote, a disc.
make('FolderRoot', [f('FOLD_RT_ID', @$id), f('NAME', 'C', 100), f('DISC_ID', 'C', 40), f('ROOT_TYPE', 'C', 20),
                    f('SYS_PATH', 'C', 254)],
     [1, '/', '1', 'Local', '/'], [2, 'Photo CD', 'CD01', ' cd/dvd ', '/media/cd'],
     [3, 'Stick', 'USB1', 'REMOVABLE', '/media/usb'], [4, 'Holiday CD', 'ABCD1234', 'Norrith', '']);
# Root 1: \ > Pictures > (2006, 2007); the deleted folder encloses 2006 more tightly than Pictures.
make('Folder', [f('FOLDER_ID', @$id), f('NAME', 'C', 254), f('FOLD_RT_ID', @$id), f('FOLDR_TYPE', 'N', 4),
                f('IS_EXCLUDE', 'L', 1), f('LEFT_WALK', @$id), f('RIGHT_WALK', @$id)],
     [10, '\\', 1, 0, 0, 1, 10], [11, "Fr\xe9d\xe9ric", 1, 0, 1, 2, 9], [$DEL, 14, 'gone', 1, 0, 0, 3, 6],
     [13, '2007', 1, 0, 0, 7, 8], [12, '2006', 1, 0, 0, 4, 5],
     [20, '\\', 2, 0, 0, 1, 4], [21, 'cd', 2, 0, 0, 2, 3], [30, '\\', 3, 0, 0, 1, 2],
     [40, '\\', 4, 0, 0, 1, 4], [41, 'disc', 4, 0, 0, 2, 3]);
make('FileType', [f('FILE_TP_ID', @$id), f('NAME', 'C', 60), f('EXT_LIST', 'C', 254)],
     [1, 'Folders', ''], [5, 'JPEG', 'jpg;jpeg']);
make('AssetType', [f('ASST_TP_ID', @$id), f('NAME', 'C', 60), f('DESCR', 'C', 254)], [3, 'Image', 'Still pictures']);
# Out of list order, as the old index put them right: the image types (list 2) first.
make('LookupListItem', [f('LLITEM_ID', @$id), f('LUL_ID', @$id), f('KEY', 'C', 60), f('VALUE', 'C', 254)],
     [100, $kw, 'sun;set', "sun;set \t"], [99, 1, 'old', 'old list'], [101, 2, 'jpeg  ', 'JPEG image'],
     [102, $kw, 'sun,set', 'sun,set'], [103, $kw, 'rain', 'rain'], [104, 40, 'x', 'a b;c']);

my @assetFields = (f('ASSET_ID', @$id), f('FOLDER_ID', @$id), f('FILE_TP_ID', @$id), f('DISPNAME', 'C', 254),
                   f('CRC', 'N', 11), f('SORT_ORDER', 'N', 6));
push @assetFields, (f('COL0000001', 'N', 20), f('COL0000002', 'T', 8), f('COL0000003', 'T', 8),
                    f('COL0000004', 'T', 8), f('COL0000005', 'L', 1), f('COL0000006', 'L', 1), f('COL0000008', 'N', 8),
                    f('COL0000009', 'N', 8), f('COL0000010', 'N', 4), f('COL0000011', 'N', 4), f('COL0000015', 'T', 8),
                    f('COL0000016', 'M', 10), f('COL0000017', 'M', 10), f('COL0000018', 'M', 10),
                    f('COL0000019', 'N', 4), f('COL0000047', 'T', 8))
    unless $opt{nocols};
my $t2000 = 946730096;  # 2000-01-01 12:34:56 UTC
sub asset {
    my ($aid, $folder, $name, %a) = @_;
    my @r = ($aid, $folder, 5, $name, $a{crc} // 77, 0);
    push @r, (123456, $a{modified} // $t2000, $t2000, $t2000, 1, 0, 640, 480, 24, 1, $t2000, $a{caption} // '',
              '', '', $a{rating} // 0, $t2000)
        unless $opt{nocols};
    return \@r;
}
my @assets = (asset(1000, 12, "caf\xe9.jpg   ", caption => "Caf\xe9 au lait"), asset(1001, 13, 'b.jpg', modified => $BLANK),
              [$DEL, @{asset(1002, 12, 'gone.jpg')}], asset(2000, 21, 'cd.jpg'), asset(3000, 30, 'usb.jpg'),
              asset(4000, 41, 'disc1.jpg'), asset(4001, 41, 'disc2.jpg'));
push @assets, asset(5000 + $_, 12, "extra$_.jpg") for 1 .. ($opt{assets} // 0);
make('Asset', \@assetFields, @assets);

make('JoinFieldSetFileType', [f('FSD_ID', @$id), f('FILE_TP_ID', @$id)], [1, 5]);
make('JoinAssetTypeFileType', [f('FILE_TP_ID', @$id), f('ASST_TP_ID', @$id)], [5, 3]);
make('LookupValueItem', [f('LV_ITEM_ID', @$id), f('FLD_SET_ID', @$id), f('LLITEM_ID', @$id), f('ASSET_ID', @$id)],
     [1, 20, 100, 1000], [2, 20, 102, 1001], [3, 14, 101, 1000], [4, 20, 103, 2000], [5, 20, 103, 3000],
     [6, 20, 103, 4000]);
make('CategoryRoot', [f('CAT_ROOTID', @$id), f('NAME', 'C', 100)], [1, 'People'], [2, 'Last Import 2006'], [3, 'Empty']);
make('Category', [f('CAT_ID', @$id), f('NAME', 'C', 100), f('CAT_ROOTID', @$id), f('ATTRIBS', 'N', 4),
                  f('ICON_ID', 'N', 6), f('LEFT_WALK', @$id), f('RIGHT_WALK', @$id)],
     [50, 'People', 1, 0, 5, 1, 6], [52, "Ren\xe9e", 1, 0, 6, 3, 4], [51, 'Family', 1, 0, 7, 2, 5],
     [60, 'Last Import 2006', 2, 0, 9, 1, 4], [61, 'batch', 2, 0, 9, 2, 3]);
make('JoinCategoryAsset', [f('JOIN_ID', @$id), f('CAT_ID', @$id), f('ASSET_ID', @$id), f('SORT_ORDER', 'N', 6)],
     [1, 52, 1000, 3], [2, 51, 2000, 0], [3, 52, 3000, 0], [4, 61, 1001, 0], [5, 51, 4000, 1]);
make('Thumb', [f('THUMB_ID', @$id), f('ASSET_ID', @$id), f('CRC', 'N', 11), f('WIDTH', 'N', 6), f('HEIGHT', 'N', 6),
               f('SIZE', 'N', 6), f('THUMBNAIL', 'M', 10)],
     [1, 1000, 11, 160, 120, 6, 'LOCAL-thumb'], [2, 2000, 12, 160, 120, 6, 'CD----thumb'],
     [3, 4000, 13, 160, 120, 6, 'DISC1-thumb'], [4, 4001, 14, 120, 160, 6, 'DISC2-thumb'])
    unless $opt{nothumbs};
