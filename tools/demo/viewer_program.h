// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo snapshot's own Z80 program: it shows the map on the Spectrum's screen as it stands
// in memory, so that a play-test shows the edits. The screen is a window of 32 x 24 map cells,
// one character cell (8 x 8 pixels, one attribute) each, so that a cell's terrain is the paper
// colour of its own square; Q, A, O and P move the window over the 64 x 96 map, a cell a
// redraw. Tunnel and mist marks and the two strongholds show as ink patterns.
//
// Assembled by hand; the assembly is beside the bytes. Interrupts stay off: the program
// redraws, reads the keys and redraws again, needing nothing of the ROM.

#include <array>
#include <cstdint>

namespace mapedit::demo {

inline constexpr unsigned ProgramAddress = 0x8000;
// The window's top-left map cell (column - 1, row - 1), moved by the keys.
inline constexpr unsigned WindowXAddress = 0x81F0;
inline constexpr unsigned WindowYAddress = 0x81F1;
// At the start the window shows columns 1..32, rows 73..96: the edit screen's start corner.
inline constexpr std::uint8_t StartWindowX = 0;
inline constexpr std::uint8_t StartWindowY = 72;
// A page each, so that the program indexes them through L alone.
inline constexpr unsigned AttributesAddress = 0x8200;
inline constexpr unsigned PatternsAddress = 0x8300;

// clang-format off
inline constexpr std::uint8_t ViewerProgram[] = {
    0xF3,                   // 8000  start: DI
    0xCD, 0x09, 0x80,       // 8001  loop: CALL draw
    0xCD, 0x7D, 0x80,       // 8004  CALL keys
    0x18, 0xF8,             // 8007  JR loop
    // HL: the window's first map cell, 0xA800 + wy * 64 + wx; DE: the first attribute.
    0x3A, 0xF1, 0x81,       // 8009  draw: LD A,(wy)
    0x6F,                   // 800C  LD L,A
    0x26, 0x00,             // 800D  LD H,0
    0x29,                   // 800F  ADD HL,HL
    0x29,                   // 8010  ADD HL,HL
    0x29,                   // 8011  ADD HL,HL
    0x29,                   // 8012  ADD HL,HL
    0x29,                   // 8013  ADD HL,HL
    0x29,                   // 8014  ADD HL,HL
    0x3A, 0xF0, 0x81,       // 8015  LD A,(wx)
    0x85,                   // 8018  ADD A,L
    0x6F,                   // 8019  LD L,A
    0x7C,                   // 801A  LD A,H
    0xC6, 0xA8,             // 801B  ADD A,0xA8
    0x67,                   // 801D  LD H,A
    0x11, 0x00, 0x58,       // 801E  LD DE,0x5800
    0x06, 0x18,             // 8021  LD B,24
    0xC5,                   // 8023  row: PUSH BC
    0x06, 0x20,             // 8024  LD B,32
    // A square: C the cell byte, its terrain's attribute written.
    0xC5,                   // 8026  col: PUSH BC
    0x7E,                   // 8027  LD A,(HL)
    0x23,                   // 8028  INC HL
    0xE5,                   // 8029  PUSH HL
    0x4F,                   // 802A  LD C,A
    0xE6, 0x0F,             // 802B  AND 0x0F
    0x6F,                   // 802D  LD L,A
    0x26, 0x82,             // 802E  LD H,0x82
    0x7E,                   // 8030  LD A,(HL)
    0x12,                   // 8031  LD (DE),A
    // The pattern index: tunnel and mist marks (bits 7, 6) as bits 1, 0; 4 for a stronghold.
    0x79,                   // 8032  LD A,C
    0x07,                   // 8033  RLCA
    0x07,                   // 8034  RLCA
    0xE6, 0x03,             // 8035  AND 0x03
    0x47,                   // 8037  LD B,A
    0x79,                   // 8038  LD A,C
    0xE6, 0x0B,             // 8039  AND 0x0B
    0xFE, 0x08,             // 803B  CP 0x08
    0x78,                   // 803D  LD A,B
    0x20, 0x02,             // 803E  JR NZ,plain
    0xF6, 0x04,             // 8040  OR 0x04
    0x07,                   // 8042  plain: RLCA
    0x07,                   // 8043  RLCA
    0x07,                   // 8044  RLCA
    0x6F,                   // 8045  LD L,A
    0x26, 0x83,             // 8046  LD H,0x83
    // BC: the square's top pixel row, 0x40 | (row / 8) * 8, (row % 8) * 32 + column.
    0x7A,                   // 8048  LD A,D
    0xE6, 0x03,             // 8049  AND 0x03
    0x07,                   // 804B  RLCA
    0x07,                   // 804C  RLCA
    0x07,                   // 804D  RLCA
    0xF6, 0x40,             // 804E  OR 0x40
    0x47,                   // 8050  LD B,A
    0x4B,                   // 8051  LD C,E
    0x7E,                   // 8052  LD A,(HL)
    0x02,                   // 8053  LD (BC),A
    0x2C,                   // 8054  INC L
    0x04,                   // 8055  INC B
    0x7E,                   // 8056  LD A,(HL)
    0x02,                   // 8057  LD (BC),A
    0x2C,                   // 8058  INC L
    0x04,                   // 8059  INC B
    0x7E,                   // 805A  LD A,(HL)
    0x02,                   // 805B  LD (BC),A
    0x2C,                   // 805C  INC L
    0x04,                   // 805D  INC B
    0x7E,                   // 805E  LD A,(HL)
    0x02,                   // 805F  LD (BC),A
    0x2C,                   // 8060  INC L
    0x04,                   // 8061  INC B
    0x7E,                   // 8062  LD A,(HL)
    0x02,                   // 8063  LD (BC),A
    0x2C,                   // 8064  INC L
    0x04,                   // 8065  INC B
    0x7E,                   // 8066  LD A,(HL)
    0x02,                   // 8067  LD (BC),A
    0x2C,                   // 8068  INC L
    0x04,                   // 8069  INC B
    0x7E,                   // 806A  LD A,(HL)
    0x02,                   // 806B  LD (BC),A
    0x2C,                   // 806C  INC L
    0x04,                   // 806D  INC B
    0x7E,                   // 806E  LD A,(HL)
    0x02,                   // 806F  LD (BC),A
    // The next square; after 32, the map row below (64 cells on).
    0x13,                   // 8070  INC DE
    0xE1,                   // 8071  POP HL
    0xC1,                   // 8072  POP BC
    0x10, 0xB1,             // 8073  DJNZ col
    0x01, 0x20, 0x00,       // 8075  LD BC,32
    0x09,                   // 8078  ADD HL,BC
    0xC1,                   // 8079  POP BC
    0x10, 0xA7,             // 807A  DJNZ row
    0xC9,                   // 807C  RET
    // Q and A move the window up and down, O and P left and right, within the map.
    // keys:
    0x3E, 0xFB,             // 807D  keyQ: LD A,0xFB
    0xDB, 0xFE,             // 807F  IN A,(0xFE)
    0xE6, 0x01,             // 8081  AND 0x01
    0x20, 0x08,             // 8083  JR NZ,notQ
    0x21, 0xF1, 0x81,       // 8085  LD HL,wy
    0x7E,                   // 8088  LD A,(HL)
    0xB7,                   // 8089  OR A
    0x28, 0x01,             // 808A  JR Z,notQ
    0x35,                   // 808C  DEC (HL)
    // notQ:
    0x3E, 0xFD,             // 808D  keyA: LD A,0xFD
    0xDB, 0xFE,             // 808F  IN A,(0xFE)
    0xE6, 0x01,             // 8091  AND 0x01
    0x20, 0x09,             // 8093  JR NZ,notA
    0x21, 0xF1, 0x81,       // 8095  LD HL,wy
    0x7E,                   // 8098  LD A,(HL)
    0xFE, 0x48,             // 8099  CP 72
    0x30, 0x01,             // 809B  JR NC,notA
    0x34,                   // 809D  INC (HL)
    // notA:
    0x3E, 0xDF,             // 809E  keyO: LD A,0xDF
    0xDB, 0xFE,             // 80A0  IN A,(0xFE)
    0xE6, 0x02,             // 80A2  AND 0x02
    0x20, 0x08,             // 80A4  JR NZ,notO
    0x21, 0xF0, 0x81,       // 80A6  LD HL,wx
    0x7E,                   // 80A9  LD A,(HL)
    0xB7,                   // 80AA  OR A
    0x28, 0x01,             // 80AB  JR Z,notO
    0x35,                   // 80AD  DEC (HL)
    // notO:
    0x3E, 0xDF,             // 80AE  keyP: LD A,0xDF
    0xDB, 0xFE,             // 80B0  IN A,(0xFE)
    0xE6, 0x01,             // 80B2  AND 0x01
    0x20, 0x09,             // 80B4  JR NZ,notP
    0x21, 0xF0, 0x81,       // 80B6  LD HL,wx
    0x7E,                   // 80B9  LD A,(HL)
    0xFE, 0x20,             // 80BA  CP 32
    0x30, 0x01,             // 80BC  JR NC,notP
    0x34,                   // 80BE  INC (HL)
    // notP:
    0xC9,                   // 80BF  RET
};
// clang-format on

// The attribute of each terrain code: bright 0x40, paper colour * 8, ink colour (white ink on
// the dark papers). Frozen wastes and City share bright white; the City has its pattern.
inline constexpr std::array<std::uint8_t, 16> TerrainAttributes = {
    0x60,  // Plains: bright green
    0x38,  // Mountains: white
    0x27,  // Forest: green
    0x30,  // Hills: yellow
    0x17,  // Gate: red
    0x58,  // Temple: bright magenta
    0x07,  // Pit: black
    0x70,  // Palace: bright yellow
    0x57,  // Fortress: bright red
    0x28,  // Hall: cyan
    0x1F,  // Hut: magenta
    0x4F,  // Tower: bright blue
    0x78,  // City: bright white
    0x68,  // Fountain: bright cyan
    0x0F,  // Stones: blue
    0x78,  // Frozen wastes: bright white
};

// The ink of a cell, by index: 1 mist, 2 tunnel, 4 stronghold (Fortress or City), combined.
inline constexpr std::array<std::uint8_t, 8> MistRows = {0x88, 0, 0, 0, 0, 0, 0x22, 0};
inline constexpr std::array<std::uint8_t, 8> TunnelRows = {0, 0, 0, 0, 0, 0, 0, 0xFF};
inline constexpr std::array<std::uint8_t, 8> StrongholdRows = {0, 0, 0x3C, 0x3C, 0x3C, 0x3C, 0, 0};

}  // namespace mapedit::demo
