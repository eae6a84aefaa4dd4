#!/usr/bin/perl
# Writes a catalog of the 7.0 edition with Perl's XBase module, a writer independent of our
# engine: write_70_catalog.pl <folder> [major=1] [minor=0] [nothumbs=1] [nosize=1] [empty=Table]
# [assets=<extra assets in a Local folder>] [rating=<rating of the first asset>]
# [folderrating=<rating of a folder's asset>]. Text is Windows-1252, as that edition wrote it.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use CatalogWriter;

my $folder = shift or die "usage: write_70_catalog.pl <folder> [options]\n";
my %opt = map { split /=/, $_, 2 } @ARGV;
CatalogWriter::init($folder, \%opt);

my $id = ['N', 20];

make('Config', [f('MAJOR_VER', 'N', 5), f('MINOR_VER', 'N', 5), f('PATCH_VER', 'N', 5)],
     [$opt{major} // 1, $opt{minor} // 0, 2]);
make('FolderRoot', [f('FOLD_RT_ID', @$id), f('NAME', 'C', 100), f('DISC_ID', 'C', 40), f('ROOT_TYPE', 'C', 20),
                    f('SYS_PATH', 'C', 254), f('DB_RT_PATH', 'C', 254)],
     [1, '/', '1', 'Local', '/', 'Local\\1'], [2, "Holiday CD", 'ABCD1234', 'Norrith', '', 'Norrith\\ABCD1234']);
make('Folder', [f('FOLDER_ID', @$id), f('NAME', 'C', 254), f('FOLD_RT_ID', @$id), f('PRNT_ID', @$id),
                f('FOLDR_TYPE', 'I', 4), f('IS_EXCLUDE', 'N', 2)],
     [10, '\\', 1, 0, 0, 0], [11, "Fr\xe9d\xe9ric", 1, 10, 0, -1], [20, '\\', 2, 0, 0, 0], [21, 'disc', 2, 20, 0, 1]);
make('FileType', [f('FILE_TP_ID', @$id), f('NAME', 'C', 60), f('EXT_LIST', 'C', 254)],
     [1, 'Folders', ''], [5, 'JPEG', 'jpg;jpeg']);
make('AssetType', [f('ASST_TP_ID', @$id), f('NAME', 'C', 60), f('DESCR', 'C', 254)], [3, 'Image', 'Still pictures']);
make('LookupListItem', [f('LLITEM_ID', @$id), f('LUL_ID', @$id), f('KEY', 'C', 60), f('VALUE', 'C', 254)],
     [100, 3, "sun", "sun"], [101, 4, "jpeg", "JPEG image"]);

my @assetFields = (f('ASSET_ID', @$id), f('FOLDER_ID', @$id), f('FILE_TP_ID', @$id), f('NAME', 'C', 254),
                   f('CRC', 'N', 11), f('SORT_ORDER', 'I', 4), f('WIDTH', 'I', 4), f('HEIGHT', 'I', 4), f('BPP', 'I', 4),
                   f('NUM_PAGES', 'I', 4), f('RATING', 'I', 4), f('FTCREATED', 'T', 8), f('FTACCESSED', 'T', 8),
                   f('FTMODIFIED', 'T', 8), f('VYKDATE', 'T', 8), f('EXIFDATE', 'T', 8), f('ISREADONLY', 'N', 2),
                   f('ISHIDDEN', 'N', 2), f('CAPTION', 'M', 10), f('NOTES', 'M', 10), f('AUTHOR', 'M', 10));
push @assetFields, f('SIZE', 'N', 20) unless $opt{nosize};
my $t2000 = 946730096;  # 2000-01-01 12:34:56 UTC
sub asset {
    my ($aid, $folder, $name, %a) = @_;
    my @r = ($aid, $folder, $a{type} // 5, $name, $a{crc} // 77, 0, 640, 480, 24, 1, $a{rating} // 0, $t2000, $t2000,
             $a{modified} // $t2000, $a{vykdate} // $t2000, $a{exif} // $t2000, 0, -1, $a{caption} // '', '', '');
    push @r, 123456 unless $opt{nosize};
    return \@r;
}
my @assets = (asset(1000, 11, "caf\xe9.jpg   ", caption => "Caf\xe9 au lait", rating => $opt{rating} // 0),
              asset(1001, 11, 'blank.jpg', modified => $BLANK, vykdate => $BLANK),
              [$DEL, @{asset(1002, 11, 'gone.jpg')}],
              asset(2000, 21, 'disc1.jpg'), asset(2001, 21, 'disc2.jpg'));
push @assets, asset(3000 + $_, 11, "extra$_.jpg") for 1 .. ($opt{assets} // 0);
# A folder's own asset (file type 1) with a rating.
push @assets, asset(1003, 11, 'album', type => 1, rating => $opt{folderrating}) if $opt{folderrating};
make('Asset', \@assetFields, @assets);

make('JoinFieldSetFileType', [f('FSD_ID', @$id), f('FILE_TP_ID', @$id)], [1, 5]);
make('JoinAssetTypeFileType', [f('FILE_TP_ID', @$id), f('ASST_TP_ID', @$id)], [5, 3]);
make('LookupValueItem', [f('LV_ITEM_ID', @$id), f('FLD_SET_ID', @$id), f('LLITEM_ID', @$id), f('ASSET_ID', @$id)],
     [1, 20, 100, 1000], [2, 14, 101, 1000]);
make('CategoryRoot', [f('CAT_ROOTID', @$id), f('NAME', 'C', 100), f('ICON_ID', 'I', 4)],
     [1, 'People', 5], [2, 'Last Import 2006', 0]);
make('Category', [f('CAT_ID', @$id), f('NAME', 'C', 100), f('CAT_ROOTID', @$id), f('ATTRIBS', 'I', 4), f('PRNT_ID', @$id)],
     [50, 'People', 1, 0, 0], [51, "Ren\xe9e", 1, 0, 50], [60, 'Last Import 2006', 2, 0, 0], [61, 'batch', 2, 0, 60]);
make('JoinCategoryAsset', [f('JOIN_ID', @$id), f('CAT_ID', @$id), f('ASSET_ID', @$id), f('SORT_ORDER', 'I', 4)],
     [1, 51, 1000, 3], [2, 61, 1001, 0]);
make('DateInfo', [f('DATE_ID', @$id), f('DI_DATE', 'T', 8), f('ASSET_ID', @$id)], [1, $t2000, 1000]);
make('SyncDevice', [f('SYNCDEV_ID', @$id), f('DEV_IDENT', 'C', 60), f('NAME', 'C', 60), f('IS_PUSH', 'N', 2),
                    f('IS_PULL', 'N', 2), f('LSYNC_INFO', 'C', 254), f('SYNC_RULES', 'M', 10), f('SYNC_RSIZE', 'I', 4)],
     [7, 'phone-1', 'Phone', 1, -1, 'last', 'RULES-and-more', 5], [8, '0', 'Nothing', 0, 0, '', '', 0]);
make('JoinSyncDeviceAsset', [f('JOIN_ID', @$id), f('SYNCDEV_ID', @$id), f('ASSET_ID', @$id), f('IS_DELETED', 'N', 2),
                             f('DEVFILEPTH', 'M', 10), f('DEVFILEDTE', 'T', 8)],
     [1, 7, 1000, -1, 'DCIM/cafe.jpg', $t2000]);
unless ($opt{nothumbs}) {
    make('Thumb1', [f('THUMB_ID', @$id), f('ASSET_ID', @$id), f('CRC', 'N', 11), f('WIDTH', 'I', 4), f('HEIGHT', 'I', 4),
                    f('SIZE', 'I', 4), f('THUMBNAIL', 'M', 10)],
         [1, 1000, 11, 160, 120, 6, 'LOCAL-thumb'], [$DEL, 2, 2000, 12, 160, 120, 6, 'OLD---thumb'],
         [3, 2000, 13, 160, 120, 6, 'DISC1-thumb'], [4, 2001, 14, 120, 160, 6, 'DISC2-thumb']);
}
