// The PC services the viewer uses, one call per DOS, BIOS, mouse-driver or
// port service. The real-mode build makes the service calls inline
// (platform/dos/pc_dos.h); the host build serves them from the simulated PC
// (platform/sim/pc_sim.cpp).
#pragma once
#include <stdint.h>

#if defined(VIEWER_DOS)
#include "dos/pc_dos.h"
#else
namespace pc {

// Video BIOS, interrupt 10h (display page 0 throughout).
void biosSetCursorShape(uint8_t start, uint8_t end);   // 01h
void biosSetCursorPos(uint8_t row, uint8_t col);       // 02h
uint16_t biosReadCursorShape();                        // 03h: CH start line, CL end line
uint16_t biosReadCursorPos();                          // 03h: DH row, DL column
void biosScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right);                      // 06h
void biosWriteCharAttr(uint8_t ch, uint8_t attr, uint16_t count);  // 09h
void biosWriteChar(uint8_t ch, uint16_t count);        // 0Ah
void biosSetBorder(uint8_t colour);                    // 0Bh, BH = 0
uint16_t biosEgaInfo();                                // 12h, BL = 10h, BH = 0 in: BX out
uint16_t biosEquipment();                              // interrupt 11h: AX

// Text memory.
void pokeCell(uint16_t segment, uint16_t offset, uint16_t cell);  // character, then attribute
void pokeByte(uint16_t segment, uint16_t offset, uint8_t value);

// I/O ports.
uint8_t portIn(uint16_t port);
void portOut(uint16_t port, uint8_t value);

// DOS, interrupt 21h.
void dosCharOut(uint8_t c);     // 02h
uint8_t dosDirectInput();       // 07h
uint8_t dosInput();             // 08h
uint8_t dosInputStatus();       // 0Bh: FFh when a character waits
// 3Ch; false on carry, with the error code in *handle.
bool dosCreate(const char* name, uint16_t attributes, uint16_t* handle);
bool dosClose(uint16_t handle);  // 3Eh; false on carry
// 40h; false on carry (error code in *written), else the count written.
bool dosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written);
[[noreturn]] void dosExit(uint8_t code);  // 4Ch

// Mouse driver, interrupt 33h.
uint16_t mouseReset();                                // 00h: AX
uint16_t mouseButtonPress(uint16_t button, uint16_t* status);  // 05h: press count (BX), status (AX)
int16_t mouseMotionY();                               // 0Bh: DX (CX dropped)

// The program segment prefix's command tail at 80h (later the scratch area).
uint8_t* pspTail();

}  // namespace pc
#endif
