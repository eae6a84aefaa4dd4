#!/usr/bin/perl
# Writes the six extension tables of a 5.x catalog with Perl's XBase module, a writer independent
# of our engine: write_5x_extensions.pl <folder> [onlydeleted=1] [empty=Table]. The numbers are
# decimal text; a category path is a run of 9-digit components. The image database beside them
# is the tests' own writer's.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use CatalogWriter;

my $folder = shift or die "usage: write_5x_extensions.pl <folder> [options]\n";
my %opt = map { split /=/, $_, 2 } @ARGV;
CatalogWriter::init($folder, \%opt);

# The table under the file name of the edition's own.
sub table {
    my ($name, $extension, @rest) = @_;
    make($name, @rest)->close;
    rename("$folder/$name.dbf", "$folder/$name.$extension") or die "$name: $!";
}

my $quoted = '1" .OR. "1" = "1';
table('PATHID', 'DBP', [f('PPATHNAME', 'C', 254), f('PPATHID', 'C', 10)],
      ["C:\\Pictures\\", '0000000001'], ["C:\\Other\\", '2']);
# A file of each case: two in categories, one on a path the image database lacks, one whose
# number holds quotes.
table('FILEID', 'DBD', [f('FPATHID', 'C', 10), f('FFILENAME', 'C', 254), f('FFILEID', 'C', 20)],
      ['0000000001', 'a.jpg', '11'], ['0000000001', 'b.jpg', '12'], ['0000000002', 'x.jpg', '13'],
      ['1', 'q.jpg', $quoted]);
table('CATID', 'DB1', [f('CCATNAME', 'C', 60), f('CCATID', 'C', 9)],
      ['Travel', '000000001'], ['Europe', '2'], ["Caf\xe9s", '3'], ['Family', '4']);
my @paths = (['000000001000000000', '1'], ['000000001000000002000000000', '2'],
             ['000000001000000002000000003', '3'], ['000000004', '4'], [$DEL, '000000099', '99']);
@paths = map { [$DEL, @$_[($_->[0] eq $DEL ? 1 : 0) .. $#$_]] } @paths if $opt{onlydeleted};
table('CATPATH', 'DB2', [f('CCATCOMP', 'C', 207), f('CCATPID', 'C', 9)], @paths);
table('CATFILE', 'DB3', [f('C1T', 'C', 9), f('C2T', 'C', 20)],
      ['3', '11'], ['4', '11'], ['4', '12'], ['3', $quoted], ['2', '13']);
# Two dated rows of file 11: the first counts; of file 12 only the row with DSFLD "1".
table('TIMELINE', 'DBT', [f('DDATE', 'C', 20), f('DSFLD', 'C', 1), f('DFILEID', 'C', 20)],
      ['2001060112:30:45', '1', '11'], ['2002010100:00:00', '1', '11'], ['2003030303:03:03', '0', '12'],
      ['2004040404:04:04', '1', '12'], ['2005050505:05:05', '1', $quoted]);
