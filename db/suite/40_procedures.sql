/*
 * Selectable procedures of the suite that the export and the annexes call.
 *
 * Amounts come out as NUMERIC(15,2), sums over many rows as NUMERIC(18,2),
 * so that the caller never sees a floating-point value.
 */

SET TERM ^ ;

/*
 * Commitments that still have something to pay at DATA: one row per
 * commitment (cancellation rows are folded into the commitment they cancel
 * through PKEMPA). Commitments of earlier years carried over into this
 * database keep their original date, so they come out here as well, with
 * their liquidations and payments of every year.
 *
 *   VADEM        commitment value net of its cancellations up to DATA
 *   APAGAR       VADEM less the payments up to DATA
 *   PROCESSADO   liquidated and not yet paid
 *   NPROCESSADO  not yet liquidated
 *
 * CATEC is the commitment’s category, else the one it had before being
 * carried over, else its ficha’s.
 *
 * PROCESSADO + NPROCESSADO = APAGAR always: a liquidation total above the
 * commitment or payments above the liquidations (both data errors of the
 * suite) never make either part negative.
 */
CREATE OR ALTER PROCEDURE CALCULA_APAGAR (DATA DATE)
RETURNS (
  FICHA        INTEGER,
  PKEMP        INTEGER,
  NEMPG        VARCHAR(12),
  CATEC        VARCHAR(12),
  CODIF        INTEGER,
  VADEM        NUMERIC(15,2),
  APAGAR       NUMERIC(15,2),
  PROCESSADO   NUMERIC(15,2),
  NPROCESSADO  NUMERIC(15,2))
AS
DECLARE VARIABLE EMPENHADO NUMERIC(18,2);
DECLARE VARIABLE LIQUIDADO NUMERIC(18,2);
DECLARE VARIABLE PAGO NUMERIC(18,2);
BEGIN
  /* One sort over every movement up to DATA, keyed by the commitment it
     belongs to, instead of three look-ups per commitment: at the size of a
     large city those look-ups made a call take seconds. The commitment's own
     row rides in the same groups (COMPROMISSO 1) and carries the columns
     that come out; a group without it (movements of a commitment dated
     after DATA, or of none) stays out, as the join did before. */
  FOR SELECT M.CHAVE, MAX(M.FICHA), MAX(M.NEMPG), MAX(M.CATEC), MAX(M.CODIF),
             COALESCE(SUM(M.EMPENHADO), 0),
             COALESCE(SUM(M.LIQUIDADO), 0),
             COALESCE(SUM(M.PAGO), 0)
        FROM (SELECT P.PKEMP AS CHAVE, 1 AS COMPROMISSO, P.FICHA, P.NEMPG,
                     COALESCE(P.CATEC, P.CATEC_ANT, D.CATEC) AS CATEC, P.CODIF,
                     COALESCE(P.VADEM, 0) AS EMPENHADO,
                     CAST(NULL AS NUMERIC(15,2)) AS LIQUIDADO,
                     CAST(NULL AS NUMERIC(15,2)) AS PAGO
                FROM DESPES P
                LEFT JOIN DESDIS D ON D.FICHA = P.FICHA
               WHERE P.PKEMPA IS NULL
                 AND P.DATAE <= :DATA
              UNION ALL
              SELECT A.PKEMPA, NULL, NULL, NULL, NULL, NULL, A.VADEM, NULL, NULL
                FROM DESPES A
               WHERE A.PKEMPA IS NOT NULL
                 AND A.DATAE <= :DATA
              UNION ALL
              SELECT L.PKEMP, NULL, NULL, NULL, NULL, NULL, NULL, L.VADEM, NULL
                FROM VIEWLIQ L
               WHERE L.DATAE <= :DATA
              UNION ALL
              SELECT G.PKEMP, NULL, NULL, NULL, NULL, NULL, NULL, NULL, G.VAPAG
                FROM VIEWVAPAG G
               WHERE G.DTPAG <= :DATA) M
       GROUP BY M.CHAVE
      HAVING COUNT(M.COMPROMISSO) = 1
       ORDER BY M.CHAVE
        INTO :PKEMP, :FICHA, :NEMPG, :CATEC, :CODIF,
             :EMPENHADO, :LIQUIDADO, :PAGO
  DO
  BEGIN
    IF (EMPENHADO - PAGO > 0) THEN
    BEGIN
      VADEM = EMPENHADO;
      APAGAR = EMPENHADO - PAGO;
      PROCESSADO = LIQUIDADO - PAGO;
      IF (PROCESSADO < 0) THEN
        PROCESSADO = 0;
      IF (PROCESSADO > APAGAR) THEN
        PROCESSADO = APAGAR;
      NPROCESSADO = APAGAR - PROCESSADO;
      SUSPEND;
    END
  END
END^

/*
 * Ledger and bank balances of every bank or cash account at DATA, the
 * common ground of the two reconciliation procedures below.
 *
 * The ledger balance is the account’s movements (ORDCAI: CREDI in, DEBIT
 * out) and its opening balance, counted once: the year’s book opens with a
 * movement of 1 January that carries it; an account without one has it in
 * DESCON.SALDOINICIAL alone. The bank balance is the ledger balance
 * corrected by the items still pending: deposits not yet credited (1) and
 * bank debits not yet recorded (3) lower it, cheques not yet debited (2)
 * and bank credits not yet recorded (4) raise it.
 */
CREATE OR ALTER PROCEDURE CONCILIA_SALDO (DATA DATE)
RETURNS (
  CONTA           VARCHAR(12),
  SALDO_CONTABIL  NUMERIC(18,2),
  SALDO_BANCO     NUMERIC(18,2))
AS
DECLARE VARIABLE AJUSTE NUMERIC(18,2);
DECLARE VARIABLE ABERTURA DATE;
BEGIN
  ABERTURA = DATEADD(-EXTRACT(YEARDAY FROM :DATA) DAY TO :DATA);
  FOR SELECT C.CONTA,
             IIF(EXISTS(SELECT 1 FROM ORDCAI A
                         WHERE A.CONTA = C.CONTA AND A.DTLAN = :ABERTURA),
                 0, COALESCE(C.SALDOINICIAL, 0))
               + COALESCE((SELECT SUM(COALESCE(O.CREDI, 0) - COALESCE(O.DEBIT, 0))
                             FROM ORDCAI O
                            WHERE O.CONTA = C.CONTA
                              AND O.DTLAN <= :DATA), 0),
             COALESCE((SELECT SUM(IIF(P.GRUPO IN (2, 4), 1, -1)
                                  * (COALESCE(P.CREDI, 0) + COALESCE(P.DEBIT, 0)))
                         FROM CONCILIA_PENDENTE P
                        WHERE P.CONTA = C.CONTA
                          AND P.DTLAN <= :DATA
                          AND (P.DTBAIXA IS NULL OR P.DTBAIXA > :DATA)), 0)
        FROM DESCON C
       ORDER BY C.CONTA
        INTO :CONTA, :SALDO_CONTABIL, :AJUSTE
  DO
  BEGIN
    SALDO_BANCO = SALDO_CONTABIL + AJUSTE;
    SUSPEND;
  END
END^

/*
 * Bank reconciliation lines of every account at DATA, as the SAGRES export
 * takes them: per account first the bank balance line (GRUPO 0: the
 * balance in SALDO and, as an amount, in CREDI, or in DEBIT when it is
 * negative), then the items pending at that date (GRUPO 1 to 4: the amount
 * in CREDI or DEBIT as recorded, SALDO empty).
 */
CREATE OR ALTER PROCEDURE CONCILIA (DATA DATE)
RETURNS (
  CONTA   VARCHAR(12),
  GRUPO   SMALLINT,
  NOME    VARCHAR(100),
  DTLAN   DATE,
  CHEQN   VARCHAR(20),
  CREDI   NUMERIC(15,2),
  DEBIT   NUMERIC(15,2),
  SALDO   NUMERIC(18,2))
AS
DECLARE VARIABLE SALDO_BANCO NUMERIC(18,2);
BEGIN
  FOR SELECT S.CONTA, S.SALDO_BANCO
        FROM CONCILIA_SALDO(:DATA) S
        INTO :CONTA, :SALDO_BANCO
  DO
  BEGIN
    GRUPO = 0;
    NOME = 'SALDO CONFORME EXTRATO BANCÁRIO';
    DTLAN = DATA;
    CHEQN = NULL;
    SALDO = SALDO_BANCO;
    IF (SALDO_BANCO < 0) THEN
    BEGIN
      CREDI = 0;
      DEBIT = -SALDO_BANCO;
    END
    ELSE
    BEGIN
      CREDI = SALDO_BANCO;
      DEBIT = 0;
    END
    SUSPEND;

    SALDO = NULL;
    FOR SELECT P.GRUPO, P.NOME, P.DTLAN, P.CHEQN,
               COALESCE(P.CREDI, 0), COALESCE(P.DEBIT, 0)
          FROM CONCILIA_PENDENTE P
         WHERE P.CONTA = :CONTA
           AND P.DTLAN <= :DATA
           AND (P.DTBAIXA IS NULL OR P.DTBAIXA > :DATA)
         ORDER BY P.GRUPO, P.DTLAN, P.ID
          INTO :GRUPO, :NOME, :DTLAN, :CHEQN, :CREDI, :DEBIT
    DO
      SUSPEND;
  END
END^

/*
 * The same reconciliation in the form the bank reconciliation annex prints:
 *   1 bank balance (Banco, SALDO)
 *   2 deposits recorded and not credited by the bank (CREDIT)
 *   3 cheques issued and not debited by the bank (DEBIT)
 *   4 amounts debited by the bank and not recorded (DEBIT)
 *   5 amounts credited by the bank and not recorded (CREDIT)
 *   6 ledger balance (Contabilidade, SALDO)
 * On item lines SALDO repeats the item’s amount, so that the annex can
 * match a line with the same line of the day before; the two balance lines
 * carry no date, so that they match theirs of the day before.
 * The annex passes the date as month/day/year (01/31/2019). The output
 * carries a DATA column, hence the input’s other name.
 */
CREATE OR ALTER PROCEDURE CONCILIACAO (DATAREF DATE)
RETURNS (
  CONTA   VARCHAR(12),
  GRUPO   SMALLINT,
  DATA    DATE,
  CHEQUE  VARCHAR(20),
  DEBIT   NUMERIC(15,2),
  CREDIT  NUMERIC(15,2),
  NOME    VARCHAR(100),
  SALDO   NUMERIC(18,2))
AS
DECLARE VARIABLE SALDO_CONTABIL NUMERIC(18,2);
DECLARE VARIABLE SALDO_BANCO NUMERIC(18,2);
DECLARE VARIABLE PENDENTE SMALLINT;
DECLARE VARIABLE VALOR NUMERIC(15,2);
BEGIN
  FOR SELECT S.CONTA, S.SALDO_CONTABIL, S.SALDO_BANCO
        FROM CONCILIA_SALDO(:DATAREF) S
        INTO :CONTA, :SALDO_CONTABIL, :SALDO_BANCO
  DO
  BEGIN
    GRUPO = 1;
    DATA = NULL;
    CHEQUE = NULL;
    DEBIT = 0;
    CREDIT = 0;
    NOME = 'SALDO CONFORME EXTRATO BANCÁRIO';
    SALDO = SALDO_BANCO;
    SUSPEND;

    FOR SELECT P.GRUPO, P.DTLAN, P.CHEQN,
               COALESCE(P.CREDI, 0) + COALESCE(P.DEBIT, 0), P.NOME
          FROM CONCILIA_PENDENTE P
         WHERE P.CONTA = :CONTA
           AND P.DTLAN <= :DATAREF
           AND (P.DTBAIXA IS NULL OR P.DTBAIXA > :DATAREF)
         ORDER BY P.GRUPO, P.DTLAN, P.ID
          INTO :PENDENTE, :DATA, :CHEQUE, :VALOR, :NOME
    DO
    BEGIN
      GRUPO = PENDENTE + 1;
      IF (PENDENTE IN (1, 4)) THEN
      BEGIN
        CREDIT = VALOR;
        DEBIT = 0;
      END
      ELSE
      BEGIN
        DEBIT = VALOR;
        CREDIT = 0;
      END
      SALDO = VALOR;
      SUSPEND;
    END

    GRUPO = 6;
    DATA = NULL;
    CHEQUE = NULL;
    DEBIT = 0;
    CREDIT = 0;
    NOME = 'SALDO CONFORME CONTABILIDADE';
    SALDO = SALDO_CONTABIL;
    SUSPEND;
  END
END^

/*
 * Budget revenue execution per ficha between DTINI and DTFIM.
 *
 * N1..N7 are the seven levels of the dotted revenue code 1112.50.01.00 as
 * its prefixes (1, 11, 111, 1112, 1112.50, 1112.50.01, 1112.50.01.00), so
 * that ordering the levels as text puts every level right before the codes
 * that extend it. A level the code does not reach is null. NOMEn is the
 * name of the level’s code in RECTAB, where it is kept either as the bare
 * prefix or zero-filled to the full mask.
 *
 *   ORCADA_ATUAL  the ficha’s expected revenue
 *   MES           received from DTINI to DTFIM
 *   ATUAL         received from the start of DTFIM’s year to DTFIM
 *   DIF_MAIS      received above the expectation
 *   DIF_MENOS     still below the expectation
 *
 * Extra-budget fichas (withholdings) are no budget revenue and stay out.
 */
CREATE OR ALTER PROCEDURE RECEITA_NIVEL (DTINI DATE, DTFIM DATE)
RETURNS (
  FICHA         INTEGER,
  N1            VARCHAR(13),
  N2            VARCHAR(13),
  N3            VARCHAR(13),
  N4            VARCHAR(13),
  N5            VARCHAR(13),
  N6            VARCHAR(13),
  N7            VARCHAR(13),
  NOME1         VARCHAR(60),
  NOME2         VARCHAR(60),
  NOME3         VARCHAR(60),
  NOME4         VARCHAR(60),
  NOME5         VARCHAR(60),
  NOME6         VARCHAR(60),
  NOME7         VARCHAR(60),
  ORCADA_ATUAL  NUMERIC(15,2),
  MES           NUMERIC(18,2),
  ATUAL         NUMERIC(18,2),
  DIF_MAIS      NUMERIC(18,2),
  DIF_MENOS     NUMERIC(18,2))
AS
DECLARE VARIABLE CODRE VARCHAR(13);
DECLARE VARIABLE INICIO_ANO DATE;
DECLARE VARIABLE MASCARA VARCHAR(13) = '0000.00.00.00';
BEGIN
  INICIO_ANO = DATEADD(-EXTRACT(YEARDAY FROM DTFIM) DAY TO DTFIM);

  FOR SELECT R.FICHA, TRIM(R.CODRE), COALESCE(R.TOTOR, 0),
             COALESCE((SELECT SUM(E.VAREC)
                         FROM RECEIT E
                        WHERE E.FICHA = R.FICHA
                          AND E.DTREC >= :DTINI
                          AND E.DTREC <= :DTFIM), 0),
             COALESCE((SELECT SUM(E.VAREC)
                         FROM RECEIT E
                        WHERE E.FICHA = R.FICHA
                          AND E.DTREC >= :INICIO_ANO
                          AND E.DTREC <= :DTFIM), 0)
        FROM RECDIS R
       WHERE COALESCE(R.EXTRA, 'N') = 'N'
       ORDER BY R.CODRE, R.FICHA
        INTO :FICHA, :CODRE, :ORCADA_ATUAL, :MES, :ATUAL
  DO
  BEGIN
    N1 = IIF(CHAR_LENGTH(CODRE) >= 1, LEFT(CODRE, 1), NULL);
    N2 = IIF(CHAR_LENGTH(CODRE) >= 2, LEFT(CODRE, 2), NULL);
    N3 = IIF(CHAR_LENGTH(CODRE) >= 3, LEFT(CODRE, 3), NULL);
    N4 = IIF(CHAR_LENGTH(CODRE) >= 4, LEFT(CODRE, 4), NULL);
    N5 = IIF(CHAR_LENGTH(CODRE) >= 7, LEFT(CODRE, 7), NULL);
    N6 = IIF(CHAR_LENGTH(CODRE) >= 10, LEFT(CODRE, 10), NULL);
    N7 = IIF(CHAR_LENGTH(CODRE) >= 13, LEFT(CODRE, 13), NULL);

    NOME1 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N1, :N1 || SUBSTRING(:MASCARA FROM 2))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME2 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N2, :N2 || SUBSTRING(:MASCARA FROM 3))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME3 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N3, :N3 || SUBSTRING(:MASCARA FROM 4))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME4 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N4, :N4 || SUBSTRING(:MASCARA FROM 5))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME5 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N5, :N5 || SUBSTRING(:MASCARA FROM 8))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME6 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE IN (:N6, :N6 || SUBSTRING(:MASCARA FROM 11))
              ORDER BY CHAR_LENGTH(T.CODRE));
    NOME7 = (SELECT FIRST 1 T.NOMRE FROM RECTAB T
              WHERE T.CODRE = :N7);

    IF (ATUAL > ORCADA_ATUAL) THEN
    BEGIN
      DIF_MAIS = ATUAL - ORCADA_ATUAL;
      DIF_MENOS = 0;
    END
    ELSE
    BEGIN
      DIF_MAIS = 0;
      DIF_MENOS = ORCADA_ATUAL - ATUAL;
    END
    SUSPEND;
  END
END^

SET TERM ; ^
