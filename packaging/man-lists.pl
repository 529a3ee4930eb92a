#!/usr/bin/perl
# man-lists.pl PROGRAM PAGE
#
# Mends, in the manual page that help2man wrote from PROGRAM --help, two layouts of the help text that
# help2man runs together:
#   - a list of values under an option (the forms of --from: "xyz07  HTRS07 Cartesian X, Y, Z", each
#     perhaps continued on deeper lines) becomes a list inside the option's entry, one item per value,
#     instead of lines run together and stray paragraphs;
#   - a usage line continued on the next lines stays whole in the SYNOPSIS, instead of leaving its
#     continuation as a paragraph of the DESCRIPTION.
# The text comes from the program's --help; the rest of the page stays as help2man wrote it.
use strict;
use warnings;

my ($program, $page) = @ARGV;
die "usage: man-lists.pl PROGRAM PAGE\n" unless defined $page;
my @help = split /\n/, `"$program" --help`;
die "$program --help failed\n" if $? != 0;
open my $in, '<:raw', $page or die "cannot read $page: $!\n";
my @roff = map { s/\n\z//r } <$in>;
close $in;

# Text as roff: backslashes and hyphens escaped, a leading control character made plain.
sub Roff {
    my $text = shift;
    $text =~ s/\\/\\e/g;
    $text =~ s/-/\\-/g;
    return $text =~ /^[.']/ ? "\\&$text" : $text;
}

# A roff line as it reads: font changes dropped, "\-" as "-".
sub Plain {
    my $text = shift;
    $text =~ s/\\f[BIRP]//g;
    $text =~ s/\\[\/,]//g;
    $text =~ s/\\-/-/g;
    $text =~ s/^\.B //;
    return $text;
}

# The usage line's continuation, moved from the DESCRIPTION to the end of the SYNOPSIS.
for my $k (0 .. $#help) {
    next unless $help[$k] =~ /^Usage: /;
    for (my $n = $k + 1; $n <= $#help && $help[$n] =~ /^ +(\S.*)$/; ++$n) {
        my $continuation = Roff($1);
        for my $p (1 .. $#roff) {
            next unless $roff[$p] eq $continuation && $roff[$p - 1] eq '.IP';
            splice @roff, $p - 1, 2;
            my ($description) = grep { $roff[$_] eq '.SH DESCRIPTION' } 0 .. $#roff;
            splice @roff, $description, 0, $continuation;
            last;
        }
    }
    last;
}

# The lists of values under an option's entry.
my $k = 0;
while ($k <= $#help) {
    my $line = $help[$k++];
    # An entry: two blanks, the term, two or more blanks, the description.
    next unless $line =~ /^  (\S.*?\S)  +(\S.*)$/;
    my ($term, $intro) = ($1, $2);
    my $column = length($line) - length($intro);
    my (@items, $depth, $next);
    while ($k <= $#help) {
        my $more = $help[$k];
        my $indent = length(($more =~ /^( *)/)[0]);
        if ($more eq '' || $indent < $column) {
            $next = $1 if $more =~ /^  (\S.*?\S)(  +\S|$)/;
            last;
        }
        ++$k;
        (my $text = $more) =~ s/^\s+|\s+$//g;
        $depth = $indent if !defined $depth && $indent > $column && $text =~ /^\S+  +/;
        if (defined $depth && $indent == $depth && $text =~ /^(\S+)  +(.*)$/) {
            push @items, [$1, $2];
        } elsif (@items) {
            $items[-1][1] .= " $text";
        } else {
            $intro .= " $text";
        }
    }
    next unless @items && defined $next;
    my ($start, $stop);
    for my $p (1 .. $#roff) {
        next unless $roff[$p - 1] eq '.TP';
        my $read = Plain($roff[$p]);
        if (!defined $start && $read eq $term) {
            $start = $p + 1;
        } elsif (defined $start && $read eq $next) {
            $stop = $p - 1;
            last;
        }
    }
    die "$page: the entry of '$term' or of '$next' is not in the page\n" unless defined $stop;
    my @block = (Roff($intro), '.RS', '.PD 0');
    push @block, '.TP 7', '.B ' . Roff($_->[0]), Roff($_->[1]) for @items;
    push @block, '.PD', '.RE';
    splice @roff, $start, $stop - $start, @block;
}

open my $out, '>:raw', $page or die "cannot write $page: $!\n";
print $out map { "$_\n" } @roff;
close $out or die "cannot write $page: $!\n";
