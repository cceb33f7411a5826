// The image's fixed blocks with their load values.
#include "image.h"

#if defined(VIEWER_DOS)
#define IMAGE_SECTION(name) [[gnu::section(name)]]
#else
#define IMAGE_SECTION(name)
#endif

// mkday writes the line count and file name straight into this block of the finished image, so its
// place must agree with kImageHeaderOffset. constinit makes the compiler refuse an initial value
// that would need code at startup.
IMAGE_SECTION(".img.header") constinit ImageHeader imageHeader = kInitialImageHeader;

// showHelpBox writes sizeof helpBoxText bytes, so the size must match the text: 16 rows of 39
// characters plus CR LF are 16 * 41 = 656. An edited row must keep its width, or the right border
// moves and the total no longer fits.
IMAGE_SECTION(".img.help") constinit Text<656> helpBoxText(
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 ESC: Return "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n"
    "\xB3    Help for Ambervalequintessoria   \xB3\r\n"
    "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4\r\n"
    "\xB3 F1    :  Help       (This Screen )  \xB3\r\n"
    "\xB3 F2    :  Other Chapters             \xB3\r\n"
    "\xB3 F3-F6 :  Not Used                   \xB3\r\n"
    "\xB3 F, F7 :  Find String                \xB3\r\n"
    "\xB3 R, F8 :  Repeat Find                \xB3\r\n"
    "\xB3 PgUp  :  Up a Screen                \xB3\r\n"
    "\xB3 PgDn  :  Down a Screen              \xB3\r\n"
    "\xB3 UpKey :  Up a Line                  \xB3\r\n"
    "\xB3 DnKey :  Down a Line                \xB3\r\n"
    "\xB3 Alt-F :  Send Scriptures to Disk    \xB3\r\n"
    "\xB3 Alt-H :  Send Scriptures to Printer \xB3\r\n"
    "\xB3 (0-9) :  Jump to Page #             \xB3\r\n"
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n");

IMAGE_SECTION(".img.state") constinit ViewState state = kInitialViewState;

// Values are matched to members by position, so their order matters. Some strings are followed by
// their length, as 18 for the unknown-parameter text and 211 for the banner with its line ends.
// parseCommandTail writes by these counts, so a changed string needs a new count.
IMAGE_SECTION(".img.texts") constinit Texts texts = {
    "Printer ready? <y/n>: ",
    "This will \"Clone\" a Text Copy of the file.  Do you wish to continue?",
    "DOS Write Error.\r\n",
    " Find:              ",
    "Unknown Parameter.",
    18,
    "\r\n"
    "A self-displaying scripture reading for one day.  "
    "This program file was generated with the tool VELLOXA.  "
    "Syntax:  ComFile [/s/c/p/h]   where /s=use std output,/c=wait for retrace,"
    "/p=pause mode,/h:hard copy.\r\n",
    211,
    " Press Any Key to Continue                                         ESC to Quit ",
    " Page:     ",
    11,
    " ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  "
    "\x18\x19  PgDn     ",
};
