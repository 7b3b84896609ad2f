#!/usr/bin/env python3
"""`vorna-db query` against the sqlite3 shell printing the same rows.

Both print a 100,000-invoice listing tab-separated to /dev/null: vorna-db the Oracle
statement, `sqlite3 -tabs` the same statement written by hand for SQLite. The database is
built with `vorna-db create` when it is missing. Each command runs several times,
interleaved (one of each in turn) and separately (all of one, then all of the other); the
medians of wall and CPU time (user + system), their ratios and the peak resident memory
of each command (from /usr/bin/time) are printed. The outputs are compared once, byte for byte.

usage: query_print_bench.py [--vorna-db PATH] [--db PATH] [--runs N]
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

ORACLE = """
SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, NS.SITUACAO,
       DECODE(NS.SITUACAO, 'I', 'Impressa', 'C', 'Cancelada', 'Outra') DESCRICAO_SITUACAO,
       NS.TOTAL_PRODUTOS, NS.VALOR_TOTAL, NVL(NS.FRETE, 0) FRETE,
       NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL, C.CIDADE, C.UF,
       T.RAZAO_SOCIAL TRANSPORTADORA
  FROM VORNA_MAT.NOTA_SAIDA NS, VORNA_FIN.CLIENTE C, VORNA_MAT.FORNECEDOR F,
       VORNA_VEN.TRANSPORTADORA T
 WHERE C.CODIGO_CLIENTE(+) = NS.CODIGO_CLIENTE
   AND F.CODIGO_FORNECEDOR(+) = NS.CODIGO_FORNECEDOR
   AND T.SEQUENCIAL_TRANSPORTADORA(+) = NS.SEQUENCIAL_TRANSPORTADORA {extra}
 ORDER BY NS.SEQUENCIAL_NOTA_SAIDA"""

HANDWRITTEN = """
SELECT ns.SEQUENCIAL_NOTA_SAIDA, ns.NOTA_SAIDA, ns.SERIE, ns.DATA_EMISSAO, ns.SITUACAO,
       CASE ns.SITUACAO WHEN 'I' THEN 'Impressa' WHEN 'C' THEN 'Cancelada' ELSE 'Outra' END
         AS DESCRICAO_SITUACAO,
       ns.TOTAL_PRODUTOS, ns.VALOR_TOTAL, COALESCE(ns.FRETE, 0) AS FRETE,
       COALESCE(c.RAZAO_SOCIAL, f.RAZAO_SOCIAL) AS RAZAO_SOCIAL, c.CIDADE, c.UF,
       t.RAZAO_SOCIAL AS TRANSPORTADORA
  FROM "VORNA_MAT.NOTA_SAIDA" ns
  LEFT JOIN "VORNA_FIN.CLIENTE" c ON c.CODIGO_CLIENTE = ns.CODIGO_CLIENTE
  LEFT JOIN "VORNA_MAT.FORNECEDOR" f ON f.CODIGO_FORNECEDOR = ns.CODIGO_FORNECEDOR
  LEFT JOIN "VORNA_VEN.TRANSPORTADORA" t
         ON t.SEQUENCIAL_TRANSPORTADORA = ns.SEQUENCIAL_TRANSPORTADORA
 ORDER BY ns.SEQUENCIAL_NOTA_SAIDA"""


def run(cmd):
    """Runs cmd under /usr/bin/time; returns (wall s, cpu s, max RSS KiB). The CPU time comes
    from wait4 (it counts what the wrapper waited for, to the microsecond), the peak memory
    from the wrapper: a child forked straight from this Python process would report Python's.
    A failing command stops the bench."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.Popen([TIME, "-q", "-f", "%M", "-o", report.name] + cmd,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        err = proc.stderr.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.stderr.close()
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            sys.exit(f"{cmd[0]} failed ({proc.returncode}): {err.decode().strip()}")
        rss = int(report.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, rss


def digest(cmd):
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if out.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({out.returncode}): {out.stderr.decode().strip()}")
    return hashlib.sha256(out.stdout).hexdigest(), out.stdout.count(b"\n")


def summary(samples):
    return (statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples),
            max(s[2] for s in samples))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--vorna-db", default=os.path.join(ROOT, "build", "bin", "vorna-db"))
    ap.add_argument("--db", default=os.path.join(ROOT, "build", "bench", "invoices100k.db"))
    ap.add_argument("--runs", type=int, default=7)
    a = ap.parse_args()
    sqlite3 = shutil.which("sqlite3")
    if not sqlite3:
        sys.exit("sqlite3 (the shell) is not installed: run scripts/setup")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is not installed: run scripts/setup")
    if not os.access(a.vorna_db, os.X_OK):
        sys.exit(f"{a.vorna_db}: not built (cmake --build build --target vorna-db)")
    if not os.path.exists(a.db):
        os.makedirs(os.path.dirname(os.path.abspath(a.db)), exist_ok=True)
        print(f"building {a.db} (100,000 invoices)...", flush=True)
        subprocess.run([a.vorna_db, "create", a.db, "--invoices", "100000"], check=True,
                       stdout=subprocess.DEVNULL)

    vorna = [a.vorna_db, "query", a.db, ORACLE.format(extra="")]
    shell = [sqlite3, "-readonly", "-tabs", "-header", a.db, HANDWRITTEN]
    one_row = [a.vorna_db, "query", a.db, ORACLE.format(extra="AND NS.SEQUENCIAL_NOTA_SAIDA = 1")]

    (v_sum, v_lines), (s_sum, s_lines) = digest(vorna), digest(shell)
    print(f"rows: vorna-db {v_lines - 1}, sqlite3 {s_lines - 1}; "
          f"outputs {'identical' if v_sum == s_sum else 'DIFFER'}")
    if v_lines != s_lines:
        sys.exit("the two statements do not print the same rows")

    inter_v, inter_s = [], []
    for _ in range(a.runs):
        inter_v.append(run(vorna))
        inter_s.append(run(shell))
    sep_v = [run(vorna) for _ in range(a.runs)]
    sep_s = [run(shell) for _ in range(a.runs)]
    one = [run(one_row) for _ in range(3)]

    print(f"{'':24}{'wall ms':>10}{'cpu ms':>10}{'max RSS KiB':>14}")
    worst_cpu = worst_wall = 0.0
    for label, v, s in (("interleaved", inter_v, inter_s), ("separate", sep_v, sep_s)):
        vw, vc, vr = summary(v)
        sw, sc, sr = summary(s)
        print(f"{label + ' vorna-db':24}{vw * 1e3:10.1f}{vc * 1e3:10.1f}{vr:14d}")
        print(f"{label + ' sqlite3':24}{sw * 1e3:10.1f}{sc * 1e3:10.1f}{sr:14d}")
        print(f"{label + ' ratio':24}{vw / sw:10.3f}{vc / sc:10.3f}")
        worst_cpu, worst_wall = max(worst_cpu, vc / sc), max(worst_wall, vw / sw)
    ow, oc, orss = summary(one)
    print(f"{'vorna-db, one row':24}{ow * 1e3:10.1f}{oc * 1e3:10.1f}{orss:14d}")
    print(f"worse ratio: CPU {worst_cpu:.3f}, wall {worst_wall:.3f} (wall means little on a "
          f"loaded machine; load average {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
