# Writes tables of the older catalogs with Perl's XBase module, a writer independent of our engine.
package CatalogWriter;
use strict;
use warnings;
use XBase;
use Exporter 'import';
our @EXPORT = qw(make f $BLANK $DEL);

our $folder;
our %opt;
# The folder written into and the script's options ("empty=Table" leaves that table empty).
sub init { ($folder, my $options) = @_; %opt = %$options; mkdir $folder; }

# Unix seconds of a date-time column; -2440588 days before the epoch is day 0, a blank date.
our $BLANK = -2440588 * 86400;

sub make {
    my ($name, $fields, @rows) = @_;  # fields: [name, type, length]
    my $path = "$folder/$name.dbf";
    # A table of our engine's catalog by that name goes with its index and memo files.
    unlink "$folder/$name.dbf", "$folder/$name.cdx", "$folder/$name.fpt";
    my (@n, @t, @l, @d);
    for my $f (@$fields) { push @n, $f->[0]; push @t, $f->[1]; push @l, $f->[2]; push @d, 0; }
    my $t = XBase->create(name => $path, version => 0x30, field_names => \@n, field_types => \@t,
                          field_lengths => \@l, field_decimals => \@d) or die XBase->errstr;
    $t->close;
    # The writer makes dBase memo pointers of 10 bytes; Visual FoxPro tables hold 4.
    open(my $fh, '+<:raw', $path) or die "$path: $!";
    local $/;
    my $h = <$fh>;
    my ($off, $pos) = (1, 32);
    while (substr($h, $pos, 1) ne "\x0d") {
        my $type = substr($h, $pos + 11, 1);
        substr($h, $pos + 16, 1) = chr(4) if $type eq 'M';
        my $len = ord(substr($h, $pos + 16, 1));
        $len += 256 * ord(substr($h, $pos + 17, 1)) if $type eq 'C';
        substr($h, $pos + 12, 4) = pack('V', $off);
        $off += $len;
        $pos += 32;
    }
    substr($h, 10, 2) = pack('v', $off);
    seek($fh, 0, 0);
    print $fh $h;
    close $fh;
    $t = XBase->new($path) or die XBase->errstr;
    return $t if defined $opt{empty} && $opt{empty} eq $name;
    my $i = 0;
    for my $r (@rows) {
        my $deleted = ref $r->[0] eq 'SCALAR';
        my @values = $deleted ? @{$r}[1 .. $#$r] : @$r;
        $t->set_record($i, @values) or die $t->errstr;
        $t->delete_record($i) if $deleted;
        $i++;
    }
    return $t;
}

sub f { my ($name, $type, $len) = @_; return [$name, $type, $len]; }
our $DEL = \1;  # marks a deleted row

1;
