/*
 * Prepares the scroller's message: joins its wrapped lines, trims the ends, adds a closing gap and
 * checks every byte. scrollText() does the joining first, because check() refuses line breaks and
 * would stop at the first one. An unsuitable character ends in an exception that names its
 * position, so it is caught when the artwork is made and not seen as a hole in the running text.
 */
#include "tools/artgen/Artwork.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace artgen {
namespace {

// The message as written, wrapped for reading; every line break becomes a
// single space. "[\" is the pair of codes that shows the font's little tree.
constexpr std::string_view kMessage = R"TEXT(
Hello, and a very merry christmas from Kvarlo!   [\   Welcome to Yulebox, our little winter music disk.
Pour yourself a cup of hot glogg, pull the blanket a bit closer, and let the tunes and the snow do the
rest ...   This year we wanted something small and cosy instead of something big and loud, so here it is:
six holiday tunes, one tree, one cabin in the snow, three tomtar with a sled, a snowman who cannot keep
his head still, and this scroller, which will keep talking for as long as you let it.   Using the disk
is easy: click one of the six buttons on the right and the tune changes at once, no waiting. Grab the
window anywhere on the picture to drag it around your desktop, and when you have had enough, the little
red cross up in the corner closes it (but we hope you will stay a while).   Now a word on the music ...
Brimvald sat down with a real SID chip in his head and four old favourites on his desk, and squeezed
them into three voices each.   LAST XMAS opens the disk: the one everybody loves to hate and secretly
hums in the shower. Brimvald gave it a soft pulse-width lead and a bassline that walks like a person
carrying too many presents. Play it loud, nobody is listening.   LET IT SNOW is the lazy one, slow
swinging chords and a little arpeggio that falls like flakes past the window. Best enjoyed with the
lights off and the tree on.   MELE KALIKIMAKA is our holiday trip to somewhere warm: ukulele plucks made
of square waves, a filter that sways like a palm tree, and not a single snowflake in sight. Just close
your eyes and ignore the minus twenty outside.   RUDOLPH is the bouncy one, with a nose that glows
through the noise channel and a drum track that Brimvald swears he did not steal from his own old
demo. We believe him. Mostly.   Then Ostrik takes over.   WE WISH U A MERRY comes as a proper mp3
stream, sung by a choir of sampled bells and a very patient synth pad; Ostrik spent three evenings
getting the reverb just right and one evening arguing about the title. The title won.   FELIZ closes
the list as a four channel tracker module, the way modules should be: crunchy samples, a cheeky
breakbeat and a guitar that never learned when to stop. Turn it up and dance around the kitchen!
[\   A few words on the pictures ...   The big fir on the left was drawn branch by branch and decorated
with more baubles than our own trees at home. Keep an eye on three of them: one after another they catch
the light and twinkle, red, then gold, then blue, while the little lights along the garlands keep
burning. The cabin on the right belongs to nobody in particular, but the candles are lit in both
windows, the wreath is on the door and somebody has just put another log on the fire, you can see the
smoke. Up on the edge of the window, look closely: three tomtar are pulling a sled full of presents all
the way across, step by step, again and again. They never get tired and they never get there, which is
a bit like making a demo. In case you have never met a tomte: he is the small grey-bearded fellow who
looks after the farm through the long winter nights, and all he asks in return is a bowl of warm rice
porridge with a knob of butter on christmas eve. Forget the butter and he will tie your cows' tails
together, so please, do not forget the butter. The snowman by the title bar is nodding along to the music, or maybe he is
just cold. And the letters you are reading right now are little frosty dots, set one at a time.
[\   Greetings time! Warm wishes and a big snowball fight go out to ...   Glasbruk, thanks for the
late night chats and the coffee that could wake the dead ...   Tindra Tech, still waiting for that
sine scroller you promised in 1998 ...   Polarbit, the best party hosts north of the arctic circle ...
Lussekatt Labs, your saffron buns are better than your code, and your code is very good ...   Team
Julgran, we saw your tree, ours is bigger ...   Pepparkaka Softworks, keep the crunchy samples coming ...
Vinterverk, see you at the next party, you bring the extension cords ...   Northern Vectors, one day
we will understand your rotating cubes ...   Isbrytare, thanks for lending us your old disk drive, we
promise to give it back soon ...   Halvfabrikat, never finished and never boring ...   Snoflinga,
your pixels made us jealous again ...   Kaffekoppen crew, for the endless refills ...   Midnattsol,
Bergakungen, Lingonbit, Frostrosen and all the quiet people who still make things for the joy of it.
And of course to everybody who downloads this, runs it, and reads all the way down to here: you are
the reason we do it!   [\   Now a few lines for the technically curious ...   Yulebox is written in
C++ and opens one borderless window with SDL. The see-through strip along the top, where the tomtar
walk, is just one colour of the picture that the window leaves out, so the desktop shows right through.
The four SID tunes are real 6502 machine code: a small music routine of our own, a few hundred bytes
that read the notes, bend the pulse widths and sweep the filter fifty times a second, running inside
libsidplay2 with the reSID emulation of the sound chip, on its own thread, feeding the sound card a
quarter of a second at a time. The mp3 is decoded by libmpg123 and the module is played by
libopenmpt, straight out of memory. Every tune, every picture and this very text are baked right into
the program, so it needs no other files at all.   The pictures were painted by a little program of
their own: cairo for the soft shapes, the glows and the snow, and plain pixel maps typed in by hand for
the tomtar, the sled, the snowman and the font. Run it again and you get the very same pixels, down to
the last snowflake.   This scroller moves eight pixels every sixty milliseconds, a new letter every
fourth step, and the whole text goes round and round ...   [\   Before we go, a few words from the
heart. It has been a long, dark year for some of us, and that is exactly why we wanted to make
something light. So call an old friend, eat one more gingerbread cookie than you should, go outside and
look at the stars for a minute, and let somebody else do the dishes for once.   Kvarlo are ...
Brimvald on SID music and 6502 code,   Ostrik on tracker music and mp3 wrangling,   Sylvi on pixels,
dots and a lot of cairo,   and Tjorven on code, coffee and keeping everybody else on schedule, which
did not work this year either.   Yulebox was finished on the night before christmas eve, like every
good christmas present.   God jul, gott nytt ar, merry christmas and a happy new year from all of us at
Kvarlo!   [\   ...   the text starts again ...   
)TEXT";

// Throws at the first byte that breaks a rule and otherwise leaves the text as it is. What passes
// is the space, the codes 33..90, the pair 91 and 92, and the small letters 97..122. Once small
// letters are folded to capitals, as the mockup's scroller line does by taking 32 off, everything
// lies in 32..92. Anyone adding a character to the font has to widen these tests as well.
void check(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and a byte above 127 would then turn negative. The unsigned
        // value also makes the error message print the code as a number.
        const auto c = static_cast<unsigned char>(text[i]);
        // The upper limit is 'z' (122), so braces, '|' and '~' are refused. So is an accented
        // letter, since its UTF-8 bytes are all 128 or more; this is why the message has to spell
        // such words with plain letters.
        if (c < 32 || c > 122) {
            throw std::runtime_error("scroll text: byte " + std::to_string(c) + " at " + std::to_string(i));
        }
        // 93..96 have no glyph; 91 and 92 only make sense as the picture pair.
        if (c >= 93 && c <= 96) {
            throw std::runtime_error("scroll text: blank glyph at " + std::to_string(i));
        }
        // The end of the text is tested first, so a '[' in last place is reported without looking
        // at what follows. In "[[\" the first '[' fails, because its neighbour is 91 and not 92.
        if (c == 91 && (i + 1 == text.size() || text[i + 1] != 92)) {
            throw std::runtime_error("scroll text: lone '[' at " + std::to_string(i));
        }
        // The mirror of the test above: together they let 91 and 92 through only side by side and
        // in that order. In "[\\" the second backslash fails, as the one before it is 92.
        if (c == 92 && (i == 0 || text[i - 1] != 91)) {
            throw std::runtime_error("scroll text: lone '\\' at " + std::to_string(i));
        }
    }
}

}  // namespace

// Builds the finished text afresh on each call and throws if check() finds something it does not
// accept. Runs of several spaces inside the message are kept, since they serve as pauses between
// the sentences.
std::string scrollText() {
    std::string text;
    for (char c : kMessage) {
        // The message is a raw literal, so its backslashes arrive as single characters and only
        // the line breaks need replacing. "disk.", a break and "Pour" become "disk. Pour", so a
        // source line needs no space at its end.
        text += c == '\n' ? ' ' : c;
    }
    // The literal opens and closes with a line break, which is a space by now and has to go. Both
    // searches need at least one character other than a space; an empty message would give no
    // valid position.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // Both positions are inclusive, hence the + 1: for "  ab " they are 2 and 3, which gives a
    // length of 2. The three spaces make the gap between the last word and the first when the text
    // is run round again, however many spaces the literal ended with.
    text = text.substr(first, last - first + 1) + "   ";
    // Comes last so that the bytes checked are exactly those returned. Positions in its errors
    // therefore count from the first letter of the trimmed text, not from the start of the
    // literal.
    check(text);
    return text;
}

}  // namespace artgen
