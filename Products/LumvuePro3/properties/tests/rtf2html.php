<?php
// Prints the HTML that the RtfHtmlPhp library (Debian php-roundcube-rtf-html-php) makes of an RTF file.
require_once '/usr/share/php/RtfHtmlPhp/autoload.php';
$rtf = file_get_contents($argv[1]);
$doc = new RtfHtmlPhp\Document($rtf);
$f = new RtfHtmlPhp\Html\HtmlFormatter('UTF-8');
echo $f->Format($doc);
