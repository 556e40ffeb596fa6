#!/usr/bin/env bash
# Builds throw-away copies of the year database (db/suite) and of the rules
# database (db/rules) with isql-fb, prepares every SQL text of the corpus
# tests/core/db/data/quoted_sql.txt against the database it names, and runs
# the suite's views and procedures over a few rows whose results are known.
#
#   db/verify.sh            everything
#   db/verify.sh -k DIR     keep the databases and the per-text scripts in DIR
#
# Not part of the build: the program and its tests load the same files
# through their own loader. Needs isql-fb (Debian firebird3.0-utils) and the
# embedded engine; no server.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
corpus="$root/tests/core/db/data/quoted_sql.txt"
isql="${ISQL:-isql-fb}"

keep=""
if [ "${1:-}" = "-k" ]; then keep="${2:?directory}"; fi
work="${keep:-$(mktemp -d)}"
mkdir -p "$work"
if [ -z "$keep" ]; then trap 'rm -rf "$work"' EXIT; fi

# Embedded engine: the lock folder must be writable.
if [ -z "${FIREBIRD_LOCK:-}" ] && ! [ -w /tmp/firebird ] && [ -e /tmp/firebird ]; then
  export FIREBIRD_LOCK="$work/lock"
  mkdir -p "$FIREBIRD_LOCK"
fi

run() { "$isql" -ch UTF8 -q -bail -user SYSDBA "$@"; }

build() { # name, ddl folder
  local db="$work/$1.fdb"
  rm -f "$db"
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n" "$db" > "$work/create_$1.sql"
  "$isql" -ch UTF8 -q -bail -i "$work/create_$1.sql"
  for f in "$2"/*.sql; do
    run -i "$f" "$db" || { echo "FAILED loading $f" >&2; exit 1; }
  done
  echo "built $1 from $(ls "$2"/*.sql | wc -l) file(s)"
}

build suite "$here/suite"
build rules "$here/rules"

# Split the corpus: one isql script per record. Named parameters become "?"
# (isql prepares positional parameters only); DDL is executed, everything
# else only prepared (PLANONLY).
mkdir -p "$work/texts"
awk -v dir="$work/texts" '
  function flush() {
    if (n == 0) return
    sub(/\n$/, "", body)
    file = sprintf("%s/%04d.%s.sql", dir, n, db)
    ddl = (toupper(body) ~ /^[ \t\n]*(ALTER|CREATE|DROP|RECREATE) /)
    printf "-- %s\n%sSET TERM ^!^ ;\n", label, (ddl ? "" : "SET PLANONLY ON;\n") > file
    printf "%s^!^\n", params(body) > file
    close(file)
  }
  # :NAME outside quoted literals -> ?
  function params(s,   out, i, c, inq, rest) {
    out = ""; inq = 0
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      if (c == "\047") { inq = !inq; out = out c; continue }
      if (!inq && c == ":" && substr(s, i + 1) ~ /^[A-Za-z_]/) {
        rest = substr(s, i + 1)
        match(rest, /^[A-Za-z_][A-Za-z0-9_$]*/)
        out = out "?"; i += RLENGTH; continue
      }
      out = out c
    }
    return out
  }
  /^== / { flush(); n++; db = $2; label = substr($0, 5 + length($2)); body = ""; next }
  { body = body $0 "\n" }
  END { flush() }
' "$corpus"

fails=0; total=0
for f in "$work"/texts/*.sql; do
  total=$((total + 1))
  db="${f%.sql}"; db="${db##*.}"
  if ! out="$(run -i "$f" "$work/$db.fdb" 2>&1)"; then
    fails=$((fails + 1))
    echo "FAILED $(head -1 "$f" | cut -c4-) [$db]"
    echo "$out" | grep -v '^$' | sed 's/^/    /'
  fi
done
echo "corpus: $total text(s), $fails failure(s)"

# Known rows through the procedures and views.
cat > "$work/rows.sql" <<'EOF'
INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, EST) VALUES (1, '2019', 'MUNICIPIO DE TESTE', 'PI');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL', '1');
INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FORNECEDOR');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CATEC) VALUES (1, 1, 'N', '331190', '3.3.90.39.00');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CATEC) VALUES (2, 1, 'S', '321100', NULL);
/* commitment of 1000 cancelled by 100, liquidated 600, liquidation of 100 cancelled, 250 paid */
INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM) VALUES (1, '00001/2019', 1, 1, '2019-01-10', 1000, 'OR');
INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, PKEMPA) VALUES (2, '00002/2019', 1, 1, '2019-01-20', -100, 'AN', 1);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) VALUES (1, 1, 'L', '2019-01-15', 600);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (1, 2, 'P', '2019-01-25', 250, 1);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM, NUMSUBA) VALUES (1, 3, 'L', '2019-01-28', -100, 1);
/* carried over from 2018: 500 liquidated, 200 paid in 2018 and 100 in January */
INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC_ANT) VALUES (3, '00090/2018', 2, 1, '2018-05-10', 500, 'OR', '3.3.90.30.00');
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) VALUES (3, 1, 'L', '2018-06-01', 500);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (3, 2, 'P', '2018-07-01', 200, 1);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (3, 3, 'P', '2019-01-05', 100, 1);
/* paid in full */
INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM) VALUES (4, '00004/2019', 1, 1, '2019-01-03', 50, 'OR');
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) VALUES (4, 1, 'L', '2019-01-03', 50);
INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (4, 2, 'P', '2019-01-04', 50, 1);
/* bank account: 1000 opening, +500 deposit (cleared on the 15th), -300 cheque still outstanding */
INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL');
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, SALDOINICIAL) VALUES ('12345-6', '001', '1234-5', 'FPM', '111120', 1, 1000);
INSERT INTO ORDCAI (CONTA, DTLAN, NOME, CREDI, DEBIT) VALUES ('12345-6', '2019-01-10', 'DEPOSITO', 500, 0);
INSERT INTO ORDCAI (CONTA, DTLAN, CHEQN, NOME, CREDI, DEBIT) VALUES ('12345-6', '2019-01-20', '000123', 'CHEQUE', 0, 300);
INSERT INTO CONCILIA_PENDENTE (CONTA, GRUPO, DTLAN, NOME, CREDI, DEBIT, DTBAIXA) VALUES ('12345-6', 1, '2019-01-10', 'DEPOSITO', 500, 0, '2019-01-15');
INSERT INTO CONCILIA_PENDENTE (CONTA, GRUPO, DTLAN, CHEQN, NOME, CREDI, DEBIT) VALUES ('12345-6', 2, '2019-01-20', '000123', 'CHEQUE', 0, 300);
/* revenue 1112.50.01.00 expected 1000, 300 received in January and 200 in February */
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1', 'RECEITAS CORRENTES');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.00.00.00', 'IMPOSTOS SOBRE O PATRIMONIO E A RENDA');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.50.01.00', 'IPTU');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) VALUES (10, 1, '1112.50.01.00', 'N', 1000);
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) VALUES (11, 1, '9999.00.00.00', 'S', 0);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '2019-01-10', 300);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '2019-02-10', 200);
/* registries numbered by the database */
INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME, TIPO) VALUES (0, '111.444.777-35', 'AGENTE', '1');
INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, 1, '02001');
INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (NULL, 1, '02001');
INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO) VALUES (0, '2019');
COMMIT;
SET HEADING OFF;
SELECT 'CHECK ' || IIF(COUNT(*) = 2, 'OK', 'FAILED') || ' commitments to pay at 31.01' FROM CALCULA_APAGAR('31.01.2019');
SELECT 'CHECK ' || IIF(VADEM = 900 AND APAGAR = 650 AND PROCESSADO = 250 AND NPROCESSADO = 400 AND FICHA = 1 AND NEMPG = '00001/2019' AND CODIF = 1 AND CATEC = '3.3.90.39.00', 'OK', 'FAILED') || ' commitment net of cancellation, liquidation and payment' FROM CALCULA_APAGAR('31.01.2019') WHERE PKEMP = 1;
SELECT 'CHECK ' || IIF(VADEM = 1000 AND APAGAR = 1000 AND PROCESSADO = 0 AND NPROCESSADO = 1000, 'OK', 'FAILED') || ' commitment before its liquidation' FROM CALCULA_APAGAR('12.01.2019') WHERE PKEMP = 1;
SELECT 'CHECK ' || IIF(VADEM = 500 AND APAGAR = 200 AND PROCESSADO = 200 AND NPROCESSADO = 0 AND CATEC = '3.3.90.30.00', 'OK', 'FAILED') || ' carried-over commitment' FROM CALCULA_APAGAR('31.01.2019') WHERE PKEMP = 3;
SELECT 'CHECK ' || IIF(APAGAR = 300 AND PROCESSADO = 300, 'OK', 'FAILED') || ' carried-over commitment on the 1st of January' FROM CALCULA_APAGAR('01.01.2019') WHERE PKEMP = 3;
SELECT 'CHECK ' || IIF(COUNT(*) = 4 AND SUM(VADEM) = 1050 AND MIN(VADEM) = -100, 'OK', 'FAILED') || ' liquidations view' FROM VIEWLIQ;
SELECT 'CHECK ' || IIF(MAX(NUMSUBA) = 1, 'OK', 'FAILED') || ' cancelled liquidation points at the liquidation' FROM VIEWLIQ WHERE VADEM < 0;
SELECT 'CHECK ' || IIF(COUNT(*) = 4 AND SUM(VAPAG) = 600, 'OK', 'FAILED') || ' payments view' FROM VIEWVAPAG;
SELECT 'CHECK ' || IIF(SALDO = 1500 AND CREDI = 1500 AND DEBIT = 0 AND DTLAN = '2019-01-31', 'OK', 'FAILED') || ' bank balance line' FROM CONCILIA('31.01.2019') WHERE GRUPO = 0;
SELECT 'CHECK ' || IIF(COUNT(*) = 1 AND MAX(DEBIT) = 300 AND MAX(CHEQN) = '000123', 'OK', 'FAILED') || ' outstanding cheque' FROM CONCILIA('31.01.2019') WHERE GRUPO > 0;
SELECT 'CHECK ' || IIF(SALDO = 1000, 'OK', 'FAILED') || ' bank balance with a deposit in transit' FROM CONCILIA('12.01.2019') WHERE GRUPO = 0;
SELECT 'CHECK ' || IIF(COUNT(*) = 3, 'OK', 'FAILED') || ' reconciliation annex lines' FROM CONCILIACAO('01/31/2019');
SELECT 'CHECK ' || IIF(SALDO = 1500, 'OK', 'FAILED') || ' reconciliation annex bank line' FROM CONCILIACAO('01/31/2019') WHERE GRUPO = 1;
SELECT 'CHECK ' || IIF(DEBIT = 300 AND CHEQUE = '000123', 'OK', 'FAILED') || ' reconciliation annex cheque line' FROM CONCILIACAO('01/31/2019') WHERE GRUPO = 3;
SELECT 'CHECK ' || IIF(SALDO = 1200, 'OK', 'FAILED') || ' reconciliation annex ledger line' FROM CONCILIACAO('01/31/2019') WHERE GRUPO = 6;
SELECT 'CHECK ' || IIF(COUNT(*) = 1, 'OK', 'FAILED') || ' budget revenue fichas only' FROM RECEITA_NIVEL('01.02.2019', '28.02.2019');
SELECT 'CHECK ' || IIF(ORCADA_ATUAL = 1000 AND MES = 200 AND ATUAL = 500 AND DIF_MAIS = 0 AND DIF_MENOS = 500, 'OK', 'FAILED') || ' revenue amounts' FROM RECEITA_NIVEL('01.02.2019', '28.02.2019');
SELECT 'CHECK ' || IIF(N1 = '1' AND N2 = '11' AND N4 = '1112' AND N5 = '1112.50' AND N6 = '1112.50.01' AND N7 = '1112.50.01.00', 'OK', 'FAILED') || ' revenue levels' FROM RECEITA_NIVEL('01.02.2019', '28.02.2019');
SELECT 'CHECK ' || IIF(NOME1 = 'RECEITAS CORRENTES' AND NOME2 IS NULL AND NOME4 = 'IMPOSTOS SOBRE O PATRIMONIO E A RENDA' AND NOME7 = 'IPTU', 'OK', 'FAILED') || ' revenue level names' FROM RECEITA_NIVEL('01.02.2019', '28.02.2019');
SELECT 'CHECK ' || IIF(MIN(CODIGO) > 0, 'OK', 'FAILED') || ' agents numbered' FROM TCEPI_AGENTEPOLITICO;
SELECT 'CHECK ' || IIF(MIN(CODIGO) > 0, 'OK', 'FAILED') || ' managers numbered' FROM TCEPI_GESTOR;
SELECT 'CHECK ' || IIF(MIN(CODIGO) > 0, 'OK', 'FAILED') || ' officers numbered' FROM TCEPI_ORDENADOR;
SELECT 'CHECK ' || IIF(MIN(CODIGO) > 0, 'OK', 'FAILED') || ' published reports numbered' FROM TAB_TRANSP_WEB;
EOF
cp "$work/suite.fdb" "$work/rows.fdb"
checks="$(run -i "$work/rows.sql" "$work/rows.fdb" 2>&1 || true)"
echo "$checks" | grep -E 'CHECK|Statement failed|SQLSTATE|^-' | sed 's/^ *//'
expected="$(grep -c "^SELECT 'CHECK " "$work/rows.sql")"
passed="$(echo "$checks" | grep -c 'CHECK OK' || true)"
echo "rows: $passed of $expected check(s) passed"

[ "$fails" -eq 0 ] && [ "$passed" -eq "$expected" ]
