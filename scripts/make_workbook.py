#!/usr/bin/env python3
"""Writes resources/1130.xls: the technical-document checklist the program hands out with its
"下載檔案(技術文件)" command. A genuine Excel 97-2003 workbook (BIFF8 in an OLE2 compound file),
made with the standard library only, so the build needs nothing that Debian does not ship.

    scripts/make_workbook.py [output]
"""
import struct
import sys
from pathlib import Path

# ---- content ----------------------------------------------------------------------------

MODES_1121 = ["模式一", "模式二加三", "模式二加四", "模式二加五", "模式二加六", "模式二加七", "模式二加四五七"]
MODES_1122 = ["產品試驗加符合型式聲明模式", "產品試驗加工廠檢查模式",
              "產品試驗加完全品質管理制度或製程品質管理制度模式",
              "工廠檢查模式+產品試驗加完全品質管理制度或製程品質管理制度模式"]
ALL = "all"

# (document, modes of QMR1121 by index, modes of QMR1122 by index)
DOCUMENTS = [
    ("申請書（由本程式列印並用印）", ALL, ALL),
    ("型式試驗報告（認可試驗室出具）", ALL, ALL),
    ("符合型式聲明書", [0], [0]),
    ("產品型錄或產品照片（含外觀及內部）", ALL, ALL),
    ("產品使用說明書及安裝說明", ALL, ALL),
    ("電路圖、結構圖或組合圖", ALL, ALL),
    ("主要零組件一覽表（名稱、規格、製造廠）", ALL, ALL),
    ("銘牌及標示樣張", ALL, ALL),
    ("系列型號差異說明表", ALL, ALL),
    ("生產廠場基本資料表", ALL, ALL),
    ("工廠檢查報告", [1], [1, 3]),
    ("品質管理系統驗證證書影本（有效期限內）", [2, 3, 4, 6], [2, 3]),
    ("品質管理系統驗證範圍說明", [2, 3, 4, 6], [2, 3]),
    ("製程品質管制計畫及檢驗紀錄樣本", [5, 6], [2, 3]),
    ("產品追溯及不合格品處理程序", [5, 6], [3]),
    ("授權書（委託代理人申請時）", ALL, ALL),
    ("技術文件保存聲明書", ALL, ALL),
]

FILL_IN = ["已備妥(請打V)", "文件編號／版次", "頁數", "備註"]


def sheet_rows(title, modes, pick):
    head = ["項次", "技術文件名稱"] + modes + FILL_IN
    rows = [[(title, "title")], [], [(h, "head") for h in head]]
    for n, doc in enumerate(DOCUMENTS, 1):
        wanted = pick(doc)
        marks = [("●" if wanted == ALL or i in wanted else "", "mark") for i in range(len(modes))]
        rows.append([(str(n), "mark"), (doc[0], "text")] + marks + [("", "fill")] * len(FILL_IN))
    rows.append([])
    rows.append([("●：該驗證模式應備妥之文件。請於「已備妥」欄打V，並填寫文件編號、版次與頁數，連同申請書一併送件。", "note")])
    widths = [6, 40] + [max(10, len(m) * 2 + 2) if len(m) < 12 else 22 for m in modes] + [14, 18, 8, 24]
    return rows, widths


SHEETS = [
    ("商品驗證登錄", *sheet_rows("商品驗證登錄（QMR1121）技術文件檢核表", MODES_1121, lambda d: d[1])),
    ("自願性產品驗證", *sheet_rows("自願性產品驗證登錄（QMR1122）技術文件檢核表", MODES_1122, lambda d: d[2])),
]

# ---- BIFF8 ------------------------------------------------------------------------------


def rec(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def ustr16(s):  # XLUnicodeString, UTF-16 always
    return struct.pack("<HB", len(s), 1) + s.encode("utf-16-le")


def ustr8(s):  # ShortXLUnicodeString
    return struct.pack("<BB", len(s), 1) + s.encode("utf-16-le")


def font(height, bold, name):
    return rec(0x0031, struct.pack("<HHHHHBBBB", height, 1 if bold else 0, 0x7FFF, 700 if bold else 400, 0, 0, 0, 136, 0)
               + ustr8(name))


def xf(font_index, style, wrap=False, halign=0, border=False, fill=None):
    typ = 0xFFF5 if style else 0x0001  # style XF / cell XF with parent 0
    align = halign | (0x08 if wrap else 0) | (1 << 4)  # vertical centre
    used = 0 if style else 0xFC  # cell XF: number, font, alignment, border, pattern, protection
    b = 1 if border else 0  # thin
    borders = b | (b << 4) | (b << 8) | (b << 12)
    colours = (8 << 0) | (8 << 7) if border else 0  # left/right black
    pattern = 0
    colours2 = (8 << 0) | (8 << 7) if border else 0  # top/bottom black
    if fill is not None:
        pattern = 1 << 26
        fore, back = fill, 64
    else:
        fore, back = 64, 65
    return rec(0x00E0, struct.pack("<HHHBBBBHHIH", font_index, 0, typ, align, 0, 0, used,
                                   borders, colours, colours2 | pattern, fore | (back << 7)))


STYLE_OF = {"title": 16, "head": 17, "text": 18, "mark": 19, "fill": 20, "note": 21}


def globals_stream(sheet_offsets, strings):
    out = rec(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0x0206))
    out += rec(0x00E1, struct.pack("<H", 0x04B0))  # INTERFACEHDR: code page 1200
    out += rec(0x00C1, b"\x00\x00")  # MMS
    out += rec(0x00E2)  # INTERFACEEND
    out += rec(0x0042, struct.pack("<H", 1200))  # CODEPAGE
    out += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x4000, 0x2800, 0x0038, 0, 0, 1, 600))  # WINDOW1
    out += rec(0x0022, struct.pack("<H", 0))  # DATEMODE 1900
    name = "新細明體"
    fonts = [font(220, False, name), font(220, True, name), font(220, False, name), font(220, False, name),
             font(280, True, name), font(220, True, name)]
    out += b"".join(fonts[:4] + fonts[4:])  # font index 4 is never referenced
    for _ in range(15):
        out += xf(0, True)
    out += xf(0, False)  # 15: default cell XF
    out += xf(5, False)  # 16 title (font index 5 means the 5th stored font after the gap)
    out += xf(6, False, wrap=True, halign=2, border=True, fill=22)  # 17 heading, grey
    out += xf(0, False, wrap=True, border=True)  # 18 text
    out += xf(0, False, halign=2, border=True)  # 19 mark, centred
    out += xf(0, False, border=True, fill=26)  # 20 to fill in, light yellow
    out += xf(0, False, wrap=False)  # 21 note
    out += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))  # STYLE Normal
    for off, (sheet_name, _, _) in zip(sheet_offsets, SHEETS):
        out += rec(0x0085, struct.pack("<IBB", off, 0, 0) + ustr8(sheet_name))
    uses = sum(1 for _, rows, _ in SHEETS for row in rows for text, _ in row if text)
    sst = struct.pack("<II", uses, len(strings)) + b"".join(ustr16(s) for s in strings)
    assert len(sst) <= 8224, "SST needs CONTINUE records"
    out += rec(0x00FC, sst)
    out += rec(0x000A)
    return out


def sheet_stream(rows, widths, strings, index, first):
    out = rec(0x0809, struct.pack("<HHHHII", 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0x0206))
    ncols = max(len(r) for r in rows)
    out += rec(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, ncols, 0))  # DIMENSIONS
    for c, w in enumerate(widths):
        out += rec(0x007D, struct.pack("<HHHHHH", c, c, w * 256, 15, 0, 0))  # COLINFO
    for r, row in enumerate(rows):
        height = 420 if r == 0 else 660 if r == 2 else 330
        out += rec(0x0208, struct.pack("<HHHHHHI", r, 0, max(1, len(row)), height, 0, 0, 0x0140 | 15 << 16))
    for r, row in enumerate(rows):
        for c, (text, style) in enumerate(row):
            ixfe = STYLE_OF[style]
            if text:
                out += rec(0x00FD, struct.pack("<HHHI", r, c, ixfe, index[text]))  # LABELSST
            else:
                out += rec(0x0201, struct.pack("<HHH", r, c, ixfe))  # BLANK
    # WINDOW2: gridlines, headers, zeros, default colours; the first sheet selected and shown.
    grbit = 0x00B6 | (0x0600 if first else 0)
    out += rec(0x023E, struct.pack("<HHHHHHHI", grbit, 0, 0, 64, 0, 0, 0, 0))
    out += rec(0x000A)
    return out


def workbook():
    strings, index = [], {}
    for _, rows, _ in SHEETS:
        for row in rows:
            for text, _ in row:
                if text and text not in index:
                    index[text] = len(strings)
                    strings.append(text)
    sheets = [sheet_stream(rows, widths, strings, index, i == 0) for i, (_, rows, widths) in enumerate(SHEETS)]
    size = len(globals_stream([0] * len(SHEETS), strings))
    offsets = []
    for s in sheets:
        offsets.append(size)
        size += len(s)
    return globals_stream(offsets, strings) + b"".join(sheets)


# ---- OLE2 compound file ------------------------------------------------------------------

FREE, END, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def dir_entry(name, kind, child, start, size):
    raw = name.encode("utf-16-le") + b"\x00\x00" if name else b""
    return (raw.ljust(64, b"\x00") + struct.pack("<HBBIII", len(raw), kind, 1, NOSTREAM, NOSTREAM, child)
            + b"\x00" * 16 + struct.pack("<I", 0) + b"\x00" * 16 + struct.pack("<III", start, size, 0))


def compound(stream):
    # Streams under 4096 bytes would belong in the mini stream; padding keeps one plain chain.
    size = max(4096, len(stream))
    stream = stream.ljust((size + 511) // 512 * 512, b"\x00")
    n = len(stream) // 512
    fat_sid, dir_sid = n, n + 1
    assert n + 2 <= 128, "one FAT sector holds 128 entries"
    fat = [i + 1 for i in range(n - 1)] + [END, FATSECT, END]
    fat += [FREE] * (128 - len(fat))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\x00" * 16
              + struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\x00" * 6
              + struct.pack("<IIIIIIIII", 0, 1, dir_sid, 0, 4096, END, 0, END, 0)
              + struct.pack("<I", fat_sid) + struct.pack("<I", FREE) * 108)
    assert len(header) == 512
    directory = (dir_entry("Root Entry", 5, 1, END, 0) + dir_entry("Workbook", 2, NOSTREAM, 0, size)
                 + dir_entry("", 0, NOSTREAM, 0, 0) * 2)
    return header + stream + struct.pack("<128I", *fat) + directory


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "1130.xls"
    out.write_bytes(compound(workbook()))
    print(f"{out}: {out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
