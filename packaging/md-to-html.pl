#!/usr/bin/perl
# md-to-html.pl IN.md OUT.html LANG
#
# The formulas document as a page that opens in a browser, for the section links of the worked steps
# (htrs-egsa-explain --format html links to formulas.html#s4-4). It reads the Markdown that the project's
# documents use: headings (each with the id a Markdown viewer gives it), paragraphs, lists, tables, fenced
# code, block quotes, rules, the <a id> anchors written in the text, and inline code, bold, italics and
# links; a link to formulas.md leads to formulas.html. Only core Perl, which every Debian system has.
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my ($input, $output, $lang) = @ARGV;
die "usage: md-to-html.pl IN.md OUT.html LANG\n" unless defined $lang;
open my $in, '<:encoding(UTF-8)', $input or die "cannot read $input: $!\n";
my @lines = map { s/\r?\n\z//r } <$in>;
close $in;

sub Escape {
    my $text = shift;
    $text =~ s/&/&amp;/g;
    $text =~ s/</&lt;/g;
    $text =~ s/>/&gt;/g;
    $text =~ s/"/&quot;/g;
    return $text;
}

# The id that Markdown viewers give a heading: lower case, punctuation dropped, blanks as hyphens.
sub Slug {
    my $text = lc shift;
    $text =~ s/`//g;
    $text =~ s/[^\w\- ]//g;
    $text =~ s/ /-/g;
    return $text;
}

sub Inline {
    my $text = shift;
    my @code;
    $text =~ s/`([^`]+)`/push @code, $1; "\x{1}" . $#code . "\x{2}"/ge;
    $text = Escape($text);
    $text =~ s/!\[([^\]]*)\]\(([^)\s]+)\)/<img src="$2" alt="$1">/g;
    $text =~ s{\[([^\]]+)\]\(([^)\s]+)\)}{
        my ($label, $target) = ($1, $2);
        $target =~ s/(^|\/)formulas\.md(#|$)/$1formulas.html$2/;
        "<a href=\"$target\">$label</a>"
    }ge;
    $text =~ s/\*\*(.+?)\*\*/<strong>$1<\/strong>/gs;
    $text =~ s/(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])/<em>$1<\/em>/gs;
    $text =~ s/\x{1}(\d+)\x{2}/"<code>" . Escape($code[$1]) . "<\/code>"/ge;
    return $text;
}

my @html;
my $title = 'formulas';
my $k = 0;
my $IsBlockStart = qr/^(#{1,6} |```|\||> |- |\d+\. |---$|<)/;
while ($k <= $#lines) {
    my $line = $lines[$k];
    if ($line =~ /^\s*$/) {
        ++$k;
    } elsif ($line =~ /^```/) {
        my @code;
        ++$k;
        while ($k <= $#lines && $lines[$k] !~ /^```/) {
            push @code, Escape($lines[$k++]);
        }
        ++$k;
        push @html, '<pre><code>' . join("\n", @code) . '</code></pre>';
    } elsif ($line =~ /^(#{1,6}) (.*)$/) {
        my ($level, $text) = (length $1, $2);
        $title = $text if $level == 1;
        push @html, "<h$level id=\"" . Escape(Slug($text)) . "\">" . Inline($text) . "</h$level>";
        ++$k;
    } elsif ($line =~ /^---$/) {
        push @html, '<hr>';
        ++$k;
    } elsif ($line =~ /^</) {
        push @html, $line; # the document's own anchors
        ++$k;
    } elsif ($line =~ /^\|/ && $k < $#lines && $lines[$k + 1] =~ /^\|[\s:|-]+\|$/) {
        my @table = ('<table>');
        my $cells = sub { my $row = shift; $row =~ s/^\||\|$//g; return map { s/^\s+|\s+$//gr } split /\|/, $row, -1; };
        push @table, '<thead><tr>' . join('', map { '<th>' . Inline($_) . '</th>' } $cells->($line)) . '</tr></thead>';
        $k += 2;
        push @table, '<tbody>';
        while ($k <= $#lines && $lines[$k] =~ /^\|/) {
            push @table, '<tr>' . join('', map { '<td>' . Inline($_) . '</td>' } $cells->($lines[$k++])) . '</tr>';
        }
        push @table, '</tbody></table>';
        push @html, @table;
    } elsif ($line =~ /^> ?/) {
        my @quote;
        while ($k <= $#lines && $lines[$k] =~ /^> ?(.*)$/) {
            push @quote, $1;
            ++$k;
        }
        push @html, '<blockquote><p>' . Inline(join "\n", @quote) . '</p></blockquote>';
    } elsif ($line =~ /^(- |\d+\. )/) {
        my $ordered = $line =~ /^\d/;
        my @items;
        while ($k <= $#lines && $lines[$k] =~ /^(?:- |\d+\. )(.*)$/) {
            my $item = $1;
            ++$k;
            while ($k <= $#lines && $lines[$k] =~ /^ +(\S.*)$/) {
                $item .= "\n$1";
                ++$k;
            }
            push @items, '<li>' . Inline($item) . '</li>';
        }
        my $tag = $ordered ? 'ol' : 'ul';
        push @html, "<$tag>", @items, "</$tag>";
    } else {
        my @paragraph = ($line);
        ++$k;
        while ($k <= $#lines && $lines[$k] !~ /^\s*$/ && $lines[$k] !~ $IsBlockStart) {
            push @paragraph, $lines[$k++];
        }
        push @html, '<p>' . Inline(join "\n", @paragraph) . '</p>';
    }
}

open my $out, '>:encoding(UTF-8)', "$output.tmp" or die "cannot write $output: $!\n";
print $out <<"HEAD";
<!DOCTYPE html>
<html lang="$lang">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width">
<title>@{[Escape($title)]}</title>
<style>
body { font-family: "DejaVu Sans", sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.45; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
code { font-family: "DejaVu Sans Mono", monospace; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; vertical-align: top; }
blockquote { border-left: 4px solid #bbb; margin-left: 0; padding-left: 1em; }
:target { background: #fff4c2; }
</style>
</head>
<body>
HEAD
print $out map { "$_\n" } @html;
print $out "</body>\n</html>\n";
close $out or die "cannot write $output: $!\n";
rename "$output.tmp", $output or die "cannot write $output: $!\n";
