#!/usr/bin/env python3
"""Reads a spreadsheet with an independent reader (openpyxl for .xlsx, xlrd for .xls) and
prints what it holds, one item per line, for the grid export tests:

  sheet <index> <name>
  pane <sheet> <first unfrozen cell, "-" for none>
  filter <sheet> <autofilter range, "-" for none>   (XLSX only)
  width <sheet> <col> <width in characters>
  cell <sheet> <row> <col> <type> <value> <number format> <bold 0/1> <alignment>
  warning <text>

With --values (XLS only, for large files) cells are printed a row at a time, without
formats:  row <sheet> <row> <type>:<value> ...

Types: s text, n number, d date, b Boolean, e empty. Text fields are hex-encoded UTF-8;
numbers are printed with 17 significant digits, dates as YYYY-MM-DDTHH:MM:SS.
"""
import datetime
import io
import sys


def hexs(text):
    return text.encode("utf-8").hex() or "-"


def iso(dt):
    if dt.microsecond >= 500000:
        dt = dt + datetime.timedelta(microseconds=1000000 - dt.microsecond)
    return dt.replace(microsecond=0).strftime("%Y-%m-%dT%H:%M:%S")


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    wb = openpyxl.load_workbook(path)
    for si, ws in enumerate(wb.worksheets):
        print("sheet", si, hexs(ws.title))
        print("pane", si, ws.freeze_panes or "-")
        print("filter", si, ws.auto_filter.ref or "-")
        for col in range(1, ws.max_column + 1):
            dim = ws.column_dimensions.get(get_column_letter(col))
            if dim is not None and dim.width:
                print("width", si, col - 1, "%.4f" % dim.width)
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None:
                    t, val = "e", "-"
                elif isinstance(v, bool):
                    t, val = "b", str(int(v))
                elif isinstance(v, datetime.datetime):
                    t, val = "d", iso(v)
                elif isinstance(v, (int, float)):
                    t, val = "n", "%.17g" % v
                else:
                    t, val = "s", hexs(str(v))
                align = c.alignment.horizontal or "general"
                print("cell", si, c.row - 1, c.column - 1, t, val, hexs(c.number_format),
                      int(bool(c.font.b)), align)


def print_rows(si, sh):
    import xlrd
    out = []
    for r in range(sh.nrows):
        items = []
        for t, v in zip(sh.row_types(r), sh.row_values(r)):
            if t == xlrd.XL_CELL_TEXT:
                items.append("s:" + hexs(v))
            elif t == xlrd.XL_CELL_NUMBER:
                items.append("n:%.17g" % v)
            elif t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                items.append("e:-")
            else:
                items.append("x:%r" % (v,))
        out.append("row %d %d %s" % (si, r, " ".join(items)))
    if out:
        print("\n".join(out))


def read_xls(path, values_only):
    import xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
    aligns = {0: "general", 1: "left", 2: "center", 3: "right"}
    for si in range(book.nsheets):
        sh = book.sheet_by_index(si)
        print("sheet", si, hexs(sh.name))
        if sh.panes_are_frozen:
            print("pane", si, "%s%d" % (chr(ord("A") + sh.vert_split_pos), sh.horz_split_pos + 1))
        else:
            print("pane", si, "-")
        if values_only:
            print_rows(si, sh)
            continue
        for col, info in sorted(sh.colinfo_map.items()):
            print("width", si, col, "%.4f" % (info.width / 256.0))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                bold = int(bool(book.font_list[xf.font_index].bold))
                align = aligns.get(xf.alignment.hor_align, str(xf.alignment.hor_align))
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    t, val = "e", "-"
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    t, val = "s", hexs(cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    t, val = "n", "%.17g" % cell.value
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    t, val = "d", iso(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    t, val = "b", str(int(cell.value))
                else:
                    t, val = "x", str(cell.value)
                print("cell", si, r, c, t, val, hexs(fmt), bold, align)
    for line in log.getvalue().splitlines():
        if "WARNING" in line or "ERROR" in line:
            print("warning", hexs(line))


def main():
    path = sys.argv[1]
    if path.lower().endswith(".xlsx"):
        read_xlsx(path)
    else:
        read_xls(path, "--values" in sys.argv[2:])


if __name__ == "__main__":
    main()
