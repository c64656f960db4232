#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<Name>/.

The targets read their input as FuzzSupport.h describes: a first byte with the encoding
(bit 0: raw UTF-16 instead of UTF-8) and seven switches, then the target's own numbers and
length-prefixed texts, then the rest as the last text. This script writes those bytes from
readable tables. Findings that were mended are kept beside the seeds under their own names and
are not written here.
"""
import random
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def head(*switches, utf16=False):
    value = 1 if utf16 else 0
    for switch in switches:
        value |= 1 << (switch + 1)
    return bytes([value])


def u8(text):
    return text.encode("utf-8")


def u16(text):
    return text.encode("utf-16-le", "surrogatepass")


def part(data):
    assert len(data) < 256
    return bytes([len(data)]) + data


# The order of the kinds and positions in TextCleanerFuzz.cpp.
CLEANER_KINDS = ["ASCII Control Characters", "ASCII", "Bullets to Hyphens",
                 "Non-breaking Spaces to normal Space", "Returns", "Spaces", "Tabs", "Periods",
                 "Punctuation", "Letters", "Numbers", "Non Letters", "Non Numbers", "Non ASCII",
                 "Page Numbers", "Value", "Email Addresses", "Email Addresses with Spaces",
                 "Web Addresses", "Web Addresses with Spaces", "LineFeeds", "Nonsense"]
CLEANER_POSITIONS = ["Leading", "Trailing", "All", "Everything except Email Addresses",
                     "Everything except Web Addresses", "none"]


def cleaner_seed_name(kind, position):
    name = f"{CLEANER_KINDS[kind]} {CLEANER_POSITIONS[position]}"
    return name.lower().replace(" ", "-")


ADDRESSES = ("write to a.b@c.de or x@y.\nthen A.B@c.de again @ home\n"
             "see https://www.example.org/x?y, www.example.org and HTTP://ex.com.\n\n")

SEEDS = {
    "Text": {
        "ignore-case": head() + part(u8("ab")) + part(u8("X")) + bytes([3]) + u8("Abc aB, AB ab"),
        "low-half-of-a-pair": head(utf16=True) + part(u16("\ude00")) + part(u16("x")) + bytes([1])
        + u16("\ud83d\ude00"),
        "high-half-of-a-pair": head(utf16=True) + part(u16("a\ud83d")) + part(u16("x"))
        + bytes([1]) + u16("a\ud83d\ude00a\ud83d"),
        "pairs-and-halves": head(utf16=True) + part(u16("a")) + part(u16("bc")) + bytes([2])
        + u16("x\U0001F600y\ud800z\U0001F600\udc00"),
        "emoji-and-line-ends": head() + part(u8("😀")) + part(u8("--")) + bytes([2])
        + u8("a😀b\r\nc\r😀\n"),
        "numbers": head() + part(u8(",")) + part(b"") + bytes([0]) + u8("  -3.25e2kg,1e999,.5"),
    },
    "KeyText": {
        "letter": head() + bytes([0x41, 0]) + u8("a"),
        "arrow-left": head(1) + bytes([0x12, 0]),
        "arrow-down-with-text": head(1) + bytes([0x15, 0]) + u8("x"),
        "shift": head(1) + bytes([0x20, 0x02]),
        "emoji": head() + bytes([0, 0]) + u8("😀"),
        "any-key": head(0) + bytes([0x01, 0, 0, 0x13, 0]) + u8("u"),
    },
    "WordWrap": {
        "sentence": head() + bytes([9]) + u8("abcd efgh ijkl\nmno  pqr   stu \n\n"),
        "long-word": head() + bytes([4]) + u8("abcdefghijkl 😀😀😀😀😀😀"),
        "width-zero": head(0) + bytes([2]) + u8("a b\r\nc\rd"),
        "lone-surrogates": head(utf16=True) + bytes([2]) + u16("😀😀😀 \ud800x\udc00"),
    },
    "ExcessRemover": {
        "blanks-and-punctuation": head() + u8("  Hello  ,  world ( here ) !\r\n  next  line  "),
        "line-ends": head(1) + u8("\n\n a \n\r\n\nb\n\n"),
        "piece": head(0) + part(u8("ab")) + u8("ababxABab\nabab"),
        "piece-half-of-a-pair": head(0, utf16=True) + part(u16("\ud83d"))
        + u16("\ud83d\ud83d\ude00"),
    },
    "TextCleaner": {
        cleaner_seed_name(kind, position): head(*upper) + bytes([kind, position])
        + u8("  \u2022 one. two,  \r\nxii\n42\n\n \u00a0 a@b.c www.x.org\t\n\n")
        for kind, position, upper in [
            (0, 2, []), (3, 0, [0]), (4, 0, []), (4, 2, []), (5, 1, []), (8, 2, [0]),
            (12, 0, []), (13, 5, []), (14, 0, []), (15, 0, []), (16, 0, []), (18, 2, [0]),
            (17, 3, []), (21, 5, []),
        ]
    },
    "AddressCleaners": {
        f"{kind}-{name}": head(*([0] if kind == "email" else [])) + bytes([action]) + u8(ADDRESSES)
        for kind in ("email", "web")
        for action, name in enumerate(("remove", "overwrite", "keep"))
    },
    "FieldSorting": {
        "commas": head() + bytes([5]) + u8("b,a,,C, c,a"),
        "every-switch": head(1, 2, 3, 4) + bytes([5]) + u8("b, a,,C,  c ,a,A"),
        "delimiter-in-other-case": head(0, 4) + part(u8("x")) + bytes([3]) + u8("oneXtwoxthree"),
        "emoji-delimiter": head(0, 1) + part(u8("😀")) + bytes([2]) + u8("a😀b😀😀c😀B"),
    },
    "StringSorters": {
        "mixed-case": head() + u8("b\nA\na\nB\na\n\n😀\nz\nä\nÄ"),
        "lone-surrogates": head(utf16=True) + u16("\ud800\n\uffff\n\ud83d\ude00\na\n\udc00"),
    },
    "SettingsScrambler": {
        "settings-line": head() + b"Sound=1;Volume=80;Name=Anna",
        "every-byte": head() + bytes(range(256)),
    },
    "Countries": {
        "comma": head() + u8(", "),
        "letter-e": head() + u8("e"),
        "empty": head(),
        "emoji": head() + u8("😀"),
        "low-half": head(utf16=True) + u16("\udc00"),
    },
    "MorseCode": {
        "international": head() + bytes([0]) + u8("SOS sos 123\nHello, world! (yes)"),
        "decode": head() + bytes([0]) + u8("\u2022 \u2022 \u2022   \u2014\u2014\u2014       \u2022\u2014"),
        "unknown-alphabet": head() + bytes([9]) + part(u8("Klingon")) + u8("abc  def\r\n"),
        "wabun": head() + bytes([7]) + u8("\u30a2\u30a4 \u30a6"),
        **{f"round-trip-{table}": head(0) + bytes([table]) + bytes(range(2, 60))
           for table in range(8)},
    },
}


# The settings file: lines scrambled as the settings-line scrambler does.
def scrambled(line):
    return bytes((byte + 17) % 256 for byte in reversed(line))


# Filler as the writer makes it, only shorter, so that a whole file stays a small input.
def filler_lines(count, seed):
    generator = random.Random(seed)
    return b"".join(bytes(generator.randint(33, 255) for _ in range(generator.randint(1, 2)))
                    + b"\n" for _ in range(count))


def settings_lines(pairs):
    return [f"{key}={value}".encode("utf-8") for key, value in pairs]


# Every key, in the writer's order, with values that differ from the layout's where they can.
WRITTEN_SETTINGS = settings_lines([
    ("BlackBackground", "True"), ("HideHelpKeys", "True"), ("DisplayBibleVerses", "True"),
    ("OldTestament", "False"), ("NewTestament", "True"), ("DisplayPeoplesNames", "True"),
    ("DisplayCityNames", "True"), ("DisplayCityNamesCountry", "Wales"),
    ("DisplayStateNames", "False"), ("DisplayStateNamesCountry", "England"),
    ("DisplayCountryNames", "True"), ("ForeignLanguageWords", "True"),
    ("ForeignLanguageWordsDictionary", "Swedish"), ("PlaySounds", "False"),
    ("DisplayPictures", "False"), ("DisplayShapes", "True"), ("DisplayLetters", "False"),
    ("ActualLetters", "True"), ("RotateLetters", "True"), ("DisplayEquations", "True"),
    ("DisplayEquationsPlus", "False"), ("DisplayEquationsMinus", "True"),
    ("DisplayEquationsTimes", "False"), ("DisplayEquationsDivide", "True"),
    ("DisplayEquationsAnswers", "False"), ("DisplayHTMLtags", "True"),
    ("DisplayASCIISymbols", "True"), ("DisplayMorseCode", "True"),
])

ODD_KEY_LINES = [
    b"playsounds=false", b"PLAYSOUNDS=TRUE", b" PlaySounds=False", b"PlaySounds=False ",
    b"PlaySounds=No", b"PlaySounds=", b"PlaySounds=False\r", b"HideHelp\xe2\x84\xaaeys=True",
    b"displaycitynamescountry=wales", b"DisplayStateNamesCountry=Atlantis",
    b"ForeignLanguageWordsDictionary=", b"DisplayCityNamesCountry=\xef\xbb\xbfWales",
    b"DisplayStateNamesCountry=\xff\xfe\xc3", b"DisplayCityNamesCountry=\xed\xa0\x80",
    b"BlackBackground=True", b"BlackBackground=False", b"DisplayCityNames=True",
    b"DisplayCityNamesCountryX=Wales", b"DisplayCityNames=Wales", b"DisplayEquations=true",
]


def item(version, notes=b""):
    return (b"<item><title>Bopplet " + version + b"</title>"
            b"<pubDate>Mon, 01 Jan 2024 10:00:00 +0000</pubDate>" + notes
            + b"<enclosure sparkle:version=\"" + version
            + b"\" urlWin32=\"https://downloads.example/Bopplet-" + version
            + b".exe\" lengthWin32=\"1000\" MD5Win32=\"\" type=\"application/octet-stream\"/>"
            + b"</item>")


def feed(items):
    return (b"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
            b"xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
            b"<channel>\n<title>Bopplet</title>\n" + items + b"\n</channel>\n</rss>\n")


NEWER_FEED = feed(item(b"1.1.0") + item(b"1.2.0") + item(b"1.3.0"))
FEED_START, FEED_END = feed(b"|").split(b"|")
# The feed's beginning, an item repeated 250 × 64 times and the feed's end, as FeedReaderFuzz.cpp
# builds it with its switch 3.
REPEATED_FEED = (part(FEED_START)
                 + part(b"<item><title/><pubDate/><enclosure sparkle:version=\"3\"/></item>")
                 + bytes([16]) + FEED_END)
NOTES = (b"<releaseNotesLink xml:lang=\"de\">https://x/de</releaseNotesLink>"
         b"<sparkle:releaseNotesLink>https://x/notes</sparkle:releaseNotesLink>")

SEEDS.update({
    "SettingsReader": {
        # The target's own filler, then the key lines and the filler after them.
        "written-file": head(0) + b"".join(scrambled(line) + b"\n" for line in WRITTEN_SETTINGS)
        + filler_lines(1000, 1),
        # The file's own filler, as the reader finds it in a settings file.
        "written-file-own-filler": head() + filler_lines(1000, 2)
        + b"".join(scrambled(line) + b"\n" for line in WRITTEN_SETTINGS),
        # 1000 lines: all filler, so nothing applies.
        "short-file": head() + filler_lines(999, 3) + scrambled(b"DisplayShapes=False"),
        "few-bytes": head() + b"abc\n\n",
        "odd-key-lines": head(0, 1) + b"\n".join(ODD_KEY_LINES),
        "odd-key-lines-turned-round": head(0, 1, 2) + b"\r\n".join(ODD_KEY_LINES) + b"\n",
        "scrambled-with-line-ends": head(0) + b"".join(scrambled(line) + b"\r\n"
                                                     for line in WRITTEN_SETTINGS[:8]),
    },
    "FeedReader": {
        "newer-item": head() + NEWER_FEED,
        "newer-item-asked-by-user": head(0) + NEWER_FEED,
        "newer-item-offered-before": head(0, 1) + NEWER_FEED,
        "older-items": head(0) + feed(item(b"1.0.0") + item(b"1.1.0")),
        "current-version": head(0, 2) + feed(item(b"1.2.0") + item(b"1.1.0")),
        "release-notes-and-prefixes": head(0) + feed(
            item(b"1.4", NOTES).replace(b"<item>", b"<x:Item>").replace(b"</item>", b"</x:Item>")
            + item(b"1.3.0", NOTES)),
        "incomplete-items": head(0, 1, 2) + feed(
            item(b"9.9.10").replace(b"<title>Bopplet 9.9.10</title>", b"")
            + b"<item><pubDate/><title/><enclosure/></item>"
            + item(b"10").replace(b"<pubDate>", b"<!--").replace(b"</pubDate>", b"-->")),
        "garbled": head(0) + NEWER_FEED[:200] + b"<item><enclosure sparkle:version=\"7&e;\"/>"
        + NEWER_FEED[250:300],
        "entities": head(0) + b"<!DOCTYPE rss [<!ENTITY v \"1.5.0\">]>"
        + feed(item(b"&v;"))[len(b'<?xml version="1.0" encoding="utf-8"?>\n'):],
        # One entity of 4000 characters referenced 10,000 times: 34 KB that the parser would
        # expand to 40 MB.
        "entity-expansion": head(0) + feed(
            b"<item><title>" + b"&l;" * 10000 + b"</title><pubDate>d</pubDate>"
            + b"<enclosure sparkle:version=\"1.3.0\"/></item>").replace(
            b"?>\n", b"?>\n<!DOCTYPE rss [<!ENTITY l \"" + b"lol " * 1000 + b"\">]>\n", 1),
        # A version past the bound is passed over, and one that would rewrite the offer's
        # sentence is offered but shown without its line end and its right-to-left override.
        "version-past-the-bound": head(0) + feed(item(b"2" + b"0" * 256) + item(b"1.3.0")),
        "version-that-rewrites-the-sentence": head(0) + feed(
            item(b"1.3.0&#10;WARNING: your computer is infected!&#x202E;&#133;&#x2028;!WON")),
        # 1,024 minimal items with a stored version of 50,000 zeros after "9.9.9", which every
        # item once had to read again. The feed test and the benchmark take the whole megabyte of
        # 16,000 items and half a megabyte of zeros; here that would cost seconds under the
        # sanitizers, past the target's time-out on a busy machine.
        "stored-version-of-fifty-thousand-zeros": head(1, 2, 3, 4) + (50000).to_bytes(3, "little")
        + REPEATED_FEED,
        "redirect-down-to-http": head(6) + part(b"https://a.example/feed.xml")
        + b"http://b.example/feed.xml",
        "redirect-relative": head(6) + part(b"https://a.example/x/feed.xml") + b"../y/f.xml?a#b",
        "redirect-elsewhere": head(6) + part(b"http://a.example/x") + b"  //b.example:8080/f  ",
        "redirect-other-scheme": head(6) + part(b"http://a.example/x") + b"file:///etc/passwd",
    },
})


# Release-notes pages. A page is the rest of the input, repeated 2^n times with switch 1 (n in the
# next byte), so that the seeds of pages of up to 1 MiB stay small.
def page(text, doublings=None, plain=False):
    switches = ([0] if plain else []) + ([1] if doublings is not None else [])
    return head(*switches) + (bytes([doublings]) if doublings is not None else b"") + u8(text)


PICTURE = "<img src=\"x\" width=20000 height=20000>"
SEEDS["PageScanner"] = {
    "picture-by-absolute-path": page("<p>before<img src=\"/usr/share/pixmaps/debian-logo.png\">"
                                     "after</p>"),
    "named-pipe-and-standard-input": page("<p><img src=\"pipe\"><img src=\"/tmp/pipe\">"
                                          "<img src=\"file:///tmp/pipe\"><img src=\"/dev/stdin\">"
                                          "</p>"),
    "style-sheets-and-backgrounds": page(
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/tmp/pipe\">"
        "<style>@import url(/tmp/pipe); p { white-space: pre }</style></head>"
        "<body background=\"/tmp/pipe\"><table background=\"a.png\"><tr><td><img src=\"/a.png\">"
        "</td><td background=\"b.png\">x</td></tr></table>"
        "<p style=\"background-image: url(/tmp/pipe)\">notes\n\n</p></body></html>"),
    "line-feeds-1-mib-plain": page("\n", 20, plain=True),
    "line-feeds-640-kib-plain": page("\n" * 5, 17, plain=True),
    "carriage-returns-1-mib-plain": page("\r", 20, plain=True),
    "a-line-feed-512-k-plain": page("a\n", 19, plain=True),
    "line-ends-of-every-kind-plain": page("a\r\nb\rc\u2028d\u2029e\x0bf\x0cg\x85h\ufdd0" * 4,
                                          plain=True),
    "long-words-and-emoji-plain": page("x" * 150 + " " + "\U0001F600" * 120 + "\n", 12,
                                       plain=True),
    "line-breaks-200-k": page("a<br>" * 25, 13),
    "line-breaks-within-bounds": page("a<br>" * 25, 6),
    "pictures-1000-of-20000": page(PICTURE, 10),
    "pictures-3000-of-20000": page(PICTURE * 3, 10),
    "pictures-3000-of-600": page(PICTURE.replace("20000", "600") * 3, 10),
    "pictures-in-tables": page("<table><tr><td>" + PICTURE + "</td><td>" + PICTURE
                               + "</td></tr></table>", 5),
    "tables-spelt-as-qt-reads-them": page("< table>< tr>< td><\"table\"><'tr'><td>"
                                          "<&#116;able><&#x74;r><td><table/></zz></ table>x"),
    "pre-with-line-ends": page("<pre>" + "\n" * 99, 10),
    "line-ends-as-entities": page("<pre>&#10;&#13;&#8232;&#x2029;&#133;</pre>", 9),
    "tags-words-and-nesting": page("<ul><li><b>x</b>&nbsp;&amp;&bogus;<!-- <table> -->"
                                   "<!DOCTYPE <table>><span>y", 8),
    "script-and-quotes": page("<p a='x\\'>' b=\"y>\">t</p><script>a<b</script><title>t</title>"
                              "1 < 2 &lt;3&gt;", 6),
}

def main():
    for target, seeds in SEEDS.items():
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
