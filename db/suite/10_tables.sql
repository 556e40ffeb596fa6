/*
 * Year database VORN<year>.FDB: the tables the TCE-PI module reads and writes.
 *
 * The suite’s other modules own most of these tables. They are declared here
 * with the columns and widths this module depends on, so that a database built
 * from these files (tests, demo installation) behaves like a client’s.
 *
 * Conventions kept from the suite:
 *  - money is NUMERIC(15,2), quantities NUMERIC(15,4).
 *  - codes that queries compare with quoted literals are VARCHAR, even when
 *    they hold digits only (Firebird converts them where a query compares them
 *    with a number, e.g. TABEMPRESA.TIPO IN (1,2)).
 *  - constraint names PK_<table>, FK_<table>_<ref>, UNQ1_<table>: the error
 *    display recognises a violation by these prefixes.
 */

/* ================================================================ client */

/* The single client row: fiscal year, municipality, suite-wide switches. */
CREATE TABLE CADCLI (
  EMPRESA        INTEGER,
  MEXER          VARCHAR(4),
  CLNT1          VARCHAR(80),
  ENDERE         VARCHAR(120),
  BAIRRO         VARCHAR(60),
  CEP            VARCHAR(10),
  CID            VARCHAR(60),
  EST            VARCHAR(2),
  FONE           VARCHAR(20),
  CGC            VARCHAR(18),
  FORMATO_EMP    CHAR(1),
  TRANSP_WEB     CHAR(1),
  PCASP          CHAR(1),
  BLOQBANCO      CHAR(1),
  BLOQNOME       VARCHAR(60),
  BLOQMSG        VARCHAR(250)
);

/* Accounting entities (city hall, chamber, funds). TIPO 1 consolidates
   the management unit, TIPO 2 is the municipal chamber. */
CREATE TABLE TABEMPRESA (
  EMPRESA        INTEGER NOT NULL,
  NOME           VARCHAR(80),
  TIPO           VARCHAR(2),
  CGC            VARCHAR(18),
  ENDERECO       VARCHAR(120),
  BAIRRO         VARCHAR(60),
  CEP            VARCHAR(10),
  FONE           VARCHAR(20),
  CODAUDESP      INTEGER,
  CODLO_TCE      VARCHAR(7),
  CPF_CONT       VARCHAR(15),
  CPF_GESTOR     VARCHAR(15),
  TRAVA          DATE,
  TRAVADIARIO    DATE,
  NOME_AUTORID   VARCHAR(100),
  CARGO_AUTORID  VARCHAR(100),
  CPF_AUTORID    VARCHAR(15),
  NOME_CONT      VARCHAR(100),
  CARGO_CONTADOR VARCHAR(100),
  NOME_TESOU     VARCHAR(100),
  CARGO_TESOU    VARCHAR(100),
  CPF_TESOU      VARCHAR(15),
  NOME_ORDENA    VARCHAR(100),
  CARGO_ORDENA   VARCHAR(100),
  CPF_ORDENA     VARCHAR(15),
  NOME_FINAN     VARCHAR(100),
  CARGO_FINAN    VARCHAR(100),
  CPF_FINAN      VARCHAR(15),
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

/* Users and their permission strings (both enciphered by the suite). */
CREATE TABLE SENHA (
  CODIGO         VARCHAR(60) NOT NULL,
  NOME           VARCHAR(60),
  PERMISSAO      VARCHAR(250),
  CONSTRAINT PK_SENHA PRIMARY KEY (CODIGO)
);

/* Client logo printed in report headers. */
CREATE TABLE LOGO (
  ID             INTEGER,
  LOGO           BLOB SUB_TYPE 0
);

/* Suite parameters, one value per module and key. */
CREATE TABLE CONFIG_VORN (
  MODULO         VARCHAR(30) NOT NULL,
  PARAMETRO      VARCHAR(60) NOT NULL,
  VALOR          VARCHAR(250),
  CONSTRAINT PK_CONFIG_VORN PRIMARY KEY (MODULO, PARAMETRO)
);

/* Script number of the database structure. The export refuses old ones. */
CREATE TABLE VERSAO (
  NROSCRIPT      INTEGER
);

/* Versions of the diary module’s routine entries, per month (REF 1..12)
   and run (SEQ). */
CREATE TABLE PCASP_LOG (
  REF            INTEGER,
  SEQ            INTEGER,
  VRS_EVENTO     VARCHAR(20),
  VRS_EXE        VARCHAR(20),
  USUARIO        VARCHAR(60),
  DATA           TIMESTAMP
);

/* Documents kept inside the database (data packets), named by the
   upper-cased file name. */
CREATE TABLE XMLFORFILES (
  NOMEARQUIVO    VARCHAR(100) NOT NULL,
  ARQUIVO        BLOB SUB_TYPE 0,
  CONSTRAINT PK_XMLFORFILES PRIMARY KEY (NOMEARQUIVO)
);

/* Report PDFs published to the transparency portal. CODIGO is given by
   the database (rows arrive with 0). */
CREATE TABLE TAB_TRANSP_WEB (
  CODIGO         INTEGER NOT NULL,
  EXERCICIO      VARCHAR(4),
  ENTIDADE       VARCHAR(10),
  GRUPO          VARCHAR(30),
  SUBGRUPO       VARCHAR(30),
  RELATORIO      VARCHAR(200),
  CODIGOREL      VARCHAR(20),
  ITEM           VARCHAR(10),
  PERIODO        VARCHAR(30),
  PDF            BLOB SUB_TYPE 0,
  CONSTRAINT PK_TAB_TRANSP_WEB PRIMARY KEY (CODIGO)
);

/* ================================================= budget classification */

CREATE TABLE TABPODER (
  PODER          VARCHAR(2) NOT NULL,
  NOME           VARCHAR(100),
  CONSTRAINT PK_TABPODER PRIMARY KEY (PODER)
);

CREATE TABLE TABORGAO (
  PODER          VARCHAR(2) NOT NULL,
  ORGAO          VARCHAR(2) NOT NULL,
  NOME           VARCHAR(100),
  CONSTRAINT PK_TABORGAO PRIMARY KEY (PODER, ORGAO)
);

/* Budget units. CODAUDESP holds the court’s code of the unit as text:
   the unit search matches it by prefix. DT_INSERIR is the month in which
   the unit is sent to the court. */
CREATE TABLE TABUNIDADE (
  CODLO          VARCHAR(8) NOT NULL,
  NOME           VARCHAR(100),
  CODAUDESP      VARCHAR(10),
  DT_INSERIR     DATE,
  CONSTRAINT PK_TABUNIDADE PRIMARY KEY (CODLO)
);

CREATE TABLE TABFUNCAOSUBFUNCAO (
  FUNCAO         VARCHAR(2) NOT NULL,
  SUBFUNCAO      VARCHAR(3) NOT NULL,
  NOME           VARCHAR(100),
  CONSTRAINT PK_TABFUNCAOSUBFUNCAO PRIMARY KEY (FUNCAO, SUBFUNCAO)
);

CREATE TABLE TABPROGRAMA (
  PROGRAMA       VARCHAR(4) NOT NULL,
  NOME           VARCHAR(250),
  OBJETIVO       VARCHAR(1000),
  PUBLICO        VARCHAR(250),
  DT_INSERIR     DATE,
  CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PROGRAMA)
);

/* Programme objectives kept by the plan module. No DT_INSERIR here: the
   programme look-up names that column unqualified over a join with this
   table. */
CREATE TABLE PPATABPROGRAMAS (
  PROGRAMA       VARCHAR(4) NOT NULL,
  OBJETIVOS      VARCHAR(1000)
);

/* Actions (projects and activities). TIPO: 1 project, 2 activity,
   3/4 special operations. UNIDADE is the unit of measure of its goal. */
CREATE TABLE TABPROJATIV (
  PROJATIV       VARCHAR(4) NOT NULL,
  NOME           VARCHAR(250),
  TIPO           VARCHAR(1),
  UNIDADE        VARCHAR(30),
  DT_INSERIR     DATE,
  CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

/* Expense economic categories of the suite, e.g. 3.3.90.39.01, with the
   court’s sub-element code d.d.dd.dd.ddd related by this module. */
CREATE TABLE TABCATEC (
  CATEC          VARCHAR(12) NOT NULL,
  ELEMENTO       VARCHAR(2),
  DESDOBRO       VARCHAR(2),
  NOME           VARCHAR(60),
  COD_TCE        VARCHAR(14),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC)
);

/* Sub-element rules imported by states whose list goes below the
   sub-element. The PCASP rules fall back to it. */
CREATE TABLE TABCATEC_SUB (
  CATECSUB        VARCHAR(20) NOT NULL,
  DESCRICAO       VARCHAR(200),
  VALIDO          CHAR(1),
  IMPORTADO       CHAR(1),
  EMPENHO_DEBITO  VARCHAR(1000),
  EMPENHO_CREDITO VARCHAR(1000),
  CONTA_VARIACAO  VARCHAR(20),
  CONTA_COMPETEN  VARCHAR(20),
  CONSTRAINT PK_TABCATEC_SUB PRIMARY KEY (CATECSUB)
);

/* Resource links (vínculos): group and code. */
CREATE TABLE VINGRUPO (
  VINGRUPO       VARCHAR(3) NOT NULL,
  VINGRUPONOME   VARCHAR(100),
  CONSTRAINT PK_VINGRUPO PRIMARY KEY (VINGRUPO)
);

CREATE TABLE VINCODIGO (
  VINGRUPO       VARCHAR(3) NOT NULL,
  VINCODIGO      VARCHAR(3) NOT NULL,
  VINCODIGONOME  VARCHAR(100),
  CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

/* =============================================================== budget */

CREATE TABLE PARAMORC (
  LEI            VARCHAR(20),
  DTLEI          DATE,
  PERCE          NUMERIC(9,2)
);

/* Law registrations of the plan modules. MODULO is PPA, LDO or ALT.
   TIPO_LANC is NV for a new law, AL for an amendment. */
CREATE TABLE PPA_CADASTRO (
  CODLEI         INTEGER,
  MODULO         VARCHAR(3),
  TIPO_LANC      VARCHAR(2),
  LEI            VARCHAR(20),
  DTPUBL         DATE
);

CREATE TABLE PPA_PROGRAMA (
  CODPROG        INTEGER,
  CODLEI         INTEGER,
  PROGRAMA       VARCHAR(4)
);

CREATE TABLE PPA_ACOES (
  EMPRESA        INTEGER,
  CODPROG        INTEGER,
  CODLEI         INTEGER,
  PROJATIV       VARCHAR(4),
  META2          NUMERIC(15,2)
);

/* Lines of the fiscal-targets annex of the budget report. */
CREATE TABLE ANEXO_RREO_06 (
  BIMESTRE       INTEGER,
  CODIGO         INTEGER,
  DESCRICAO      VARCHAR(200),
  VALOR          NUMERIC(15,2)
);

/* Expense fichas (budget allocations) of the year. CFPRO is the whole
   functional code ff.sss.pppp.aaaa, FONGRUPO the resource source, three
   digits as text, DT_INSERIR the month in which the ficha is sent.
   BALCO beginning 3211 marks the fichas that carry commitments of
   earlier years. COD_TCE/BALCO_TCE: court code (moved once at start-up). */
CREATE TABLE DESDIS (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  PODER          VARCHAR(2),
  ORGAO          VARCHAR(2),
  UNIDADE        VARCHAR(3),
  CODLO          VARCHAR(8),
  FUNCAO         VARCHAR(2),
  SUBFUNCAO      VARCHAR(3),
  PROGRAMA       VARCHAR(4),
  PROJATIV       VARCHAR(4),
  CFPRO          VARCHAR(20),
  CATEC          VARCHAR(12),
  FONGRUPO       VARCHAR(3),
  FONCODIGO      VARCHAR(4),
  VINGRUPO       VARCHAR(3),
  VINCODIGO      VARCHAR(3),
  EXTRA          CHAR(1),
  BALCO          VARCHAR(10),
  BALCO_TCE      VARCHAR(20),
  COD_TCE        VARCHAR(20),
  RPROC          CHAR(1),
  CREDITO        VARCHAR(2),
  DOTAC          NUMERIC(15,2),
  TOTOR          NUMERIC(15,2),
  DT_INSERIR     DATE,
  CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);

/* Budget lines as the budget law approved them, one per ficha. The export
   compares them with DESDIS. */
CREATE TABLE DESORC (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  CODLO          VARCHAR(8),
  FUNCAO         VARCHAR(2),
  SUBFUNCAO      VARCHAR(3),
  PROGRAMA       VARCHAR(4),
  PROJATIV       VARCHAR(4),
  CATEC          VARCHAR(12),
  FONGRUPO       VARCHAR(3),
  DOTAC          NUMERIC(15,2),
  DT_INSERIR     DATE,
  CONSTRAINT PK_DESORC PRIMARY KEY (FICHA)
);

/* Budget decrees. DECRETO is the internal number, DECRETONUM the decree’s
   own number (e.g. 15/2019). */
CREATE TABLE CADDECRETO (
  DECRETO        INTEGER NOT NULL,
  DECRETONUM     VARCHAR(20),
  LEI            VARCHAR(20),
  DTLEI          DATE,
  DTLAN          DATE,
  DATAPUB        DATE,
  CONSTRAINT PK_CADDECRETO PRIMARY KEY (DECRETO)
);

/* Changes of allocations: positive credits added, negative reductions.
   IE 1 annulment of allocation, 2 excess revenue, 3/5 financial surplus,
   4 credit operation. */
CREATE TABLE DESALD (
  FICHA          INTEGER,
  DTLAN          DATE,
  VALOR          NUMERIC(15,2),
  IE             INTEGER,
  DECRETO        INTEGER
);

/* ========================================================== commitments */

/* Suppliers and creditors. INSMF is the CPF or CNPJ as typed (masked),
   AUDESP_NUMERO the creditor’s identification as the court ledger lines
   carry it (CONDIA_TCE.FORN_IDENT). */
CREATE TABLE DESFOR (
  CODIF          INTEGER NOT NULL,
  NOME           VARCHAR(100),
  INSMF          VARCHAR(18),
  CODTIP         VARCHAR(2),
  AUDESP_NUMERO  VARCHAR(20),
  ENDER          VARCHAR(120),
  NUMERO         VARCHAR(10),
  BAIRRO         VARCHAR(80),
  CEP            VARCHAR(10),
  TELEF          VARCHAR(20),
  CEPCI          VARCHAR(80),
  UF             VARCHAR(2),
  CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

/* Commitments (empenhos). A cancellation is a row of its own with a
   negative VADEM and PKEMPA pointing at the commitment it cancels.
   Commitments carried over from earlier years keep their original date and
   their former unit, classification and economic category in the *_ANT
   columns. CODLO_ANT may name a unit that no longer exists, so it is not a
   foreign key. */
CREATE TABLE DESPES (
  PKEMP          INTEGER NOT NULL,
  NEMPG          VARCHAR(12),
  FICHA          INTEGER,
  CODIF          INTEGER,
  DATAE          DATE,
  VADEM          NUMERIC(15,2),
  TPEM           VARCHAR(2),
  PKEMPA         INTEGER,
  CATEGORIA      VARCHAR(1),
  GRUPO          VARCHAR(1),
  MODALIDADE     VARCHAR(2),
  ELEMENTO       VARCHAR(2),
  DESDOBRO       VARCHAR(2),
  CATEC          VARCHAR(12),
  CATEC_ANT      VARCHAR(12),
  CFPRO_ANT      VARCHAR(20),
  CODLO_ANT      VARCHAR(8),
  LICIT          VARCHAR(60),
  PROCLIC        VARCHAR(20),
  PROC           VARCHAR(20),
  PRODU          VARCHAR(1000),
  VINGRUPO       VARCHAR(3),
  VINCODIGO      VARCHAR(3),
  FRG            VARCHAR(3),
  BALCO_CREDITO  VARCHAR(20),
  BALCO_DEBITO   VARCHAR(20),
  CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);

/* Sub-entries of a commitment, numbered per commitment (NUMSUB).
   TIPO_SUB L, a liquidation: DATAE, VADEM. A cancelled liquidation is an L
   row with a negative VADEM whose NUMSUBA is the liquidation it cancels.
   TIPO_SUB P, a payment: DTPAG, VAPAG, NUMLIQ = NUMSUB of the liquidation
   paid. A reversed payment has a negative VAPAG and NUMSUBA = the payment
   it reverses. VIEWLIQ and VIEWVAPAG read the two kinds. */
CREATE TABLE DESSUB (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  TIPO_SUB       CHAR(1) NOT NULL,
  DATAE          DATE,
  VADEM          NUMERIC(15,2),
  DTPAG          DATE,
  VAPAG          NUMERIC(15,2),
  NUMLIQ         INTEGER,
  NUMSUBA        INTEGER,
  HISTORICO      VARCHAR(250),
  CONSTRAINT PK_DESSUB PRIMARY KEY (PKEMP, NUMSUB),
  CONSTRAINT CHK_DESSUB_TIPO_SUB CHECK (TIPO_SUB IN ('L', 'P'))
);

/* Payment orders. COMP S marks an order already paid (compensated).
   No column named ID here: the apportionment checks join this table to
   RATEIO_PAGAMENTO and test its ID unqualified. */
CREATE TABLE ORDPAG (
  ORDPG          INTEGER NOT NULL,
  ORDPGSEQ       INTEGER,
  EMPRESA        INTEGER,
  COMP           CHAR(1),
  DTPAG          DATE,
  VALOR          NUMERIC(15,2),
  CONTA          VARCHAR(12),
  JUSTIFICATIVA  VARCHAR(500),
  CONSTRAINT PK_ORDPAG PRIMARY KEY (ORDPG)
);

/* Payment sub-entries included in each order. */
CREATE TABLE SUBORD (
  PKEMP          INTEGER NOT NULL,
  NUMSUB         INTEGER NOT NULL,
  ORDPG          INTEGER NOT NULL
);

/* Apportionment of each payment (cheque, transfer) among commitments.
   ID stays null on rows that were not tied to a commitment’s payment yet.
   ITEM 99999 marks the discount lines. */
CREATE TABLE RATEIO_PAGAMENTO (
  ID             INTEGER,
  ITEM           VARCHAR(5),
  ORDPG          INTEGER,
  PKEMP          INTEGER,
  NEMPG          VARCHAR(12),
  NUMSUB         INTEGER,
  DTLAN          DATE,
  CONTA          VARCHAR(12),
  CHEQN          VARCHAR(20),
  VALOR          NUMERIC(15,2),
  DESCO          NUMERIC(15,2)
);

/* Bidding value limits. Row 00000 holds the ones in force. */
CREATE TABLE LIMLIC (
  COD            VARCHAR(5) NOT NULL,
  CNVOBR         NUMERIC(15,2),
  TMDOBR         NUMERIC(15,2),
  CONSTRAINT PK_LIMLIC PRIMARY KEY (COD)
);

/* ==================================================== banks and cash */

CREATE TABLE BANCOS (
  BANCO          VARCHAR(3) NOT NULL,
  NOME           VARCHAR(60),
  CONSTRAINT PK_BANCOS PRIMARY KEY (BANCO)
);

/* Bank and cash accounts. BALCO is the suite’s own account code (3111...
   for cash), BALCO_TCE the PCASP account (111110100 for cash). CLASSPI is
   the court’s account type (0 cash, 1 current ...) kept as text: the
   checks compare it with both the empty text and 0. DT_INSERIR_PIAUI is
   the month in which the account is sent to the court. */
CREATE TABLE DESCON (
  CONTA            VARCHAR(12) NOT NULL,
  BANCO            VARCHAR(3),
  AGENCIA          VARCHAR(6),
  RECUR            VARCHAR(16),
  BALCO            VARCHAR(6),
  BALCO_TCE        VARCHAR(20),
  EMPRESA          INTEGER,
  CONTAC           VARCHAR(20),
  CLASSPI          VARCHAR(2),
  TIPO             VARCHAR(2),
  VINGRUPO         VARCHAR(3),
  VINCODIGO        VARCHAR(3),
  DT_INSERIR       DATE,
  DT_INSERIR_PIAUI DATE,
  DTLAN            DATE,
  DEBIT            NUMERIC(15,2),
  CREDI            NUMERIC(15,2),
  SALDO            NUMERIC(15,2),
  SALDOINICIAL     NUMERIC(15,2),
  CONSTRAINT PK_DESCON PRIMARY KEY (CONTA)
);

/* Detail of an account (its revenue ficha detail). A payment discount must
   find exactly one open detail of the account. */
CREATE TABLE DESCON_DETALHE (
  ID             INTEGER NOT NULL,
  CONTA          VARCHAR(12) NOT NULL,
  DETALHE        VARCHAR(20) NOT NULL,
  DTENCERRAMENTO DATE,
  CONSTRAINT PK_DESCON_DETALHE PRIMARY KEY (ID),
  CONSTRAINT UNQ1_DESCON_DETALHE UNIQUE (CONTA, DETALHE)
);

/* Revenue orders and cheques, linked to payment orders. */
CREATE TABLE ORDCRE (
  ORDCRE         INTEGER NOT NULL,
  ORDPG          INTEGER,
  CONSTRAINT PK_ORDCRE PRIMARY KEY (ORDCRE)
);

CREATE TABLE CHEQORD (
  CHEQORD        INTEGER NOT NULL,
  ORDPG          INTEGER,
  CONSTRAINT PK_CHEQORD PRIMARY KEY (CHEQORD)
);

/* Cash and bank movements. Seen from the account: CREDI is money coming
   in, DEBIT money going out (the cash book prints them the other way
   round, as the accountant’s debit and credit). */
CREATE TABLE ORDCAI (
  ORDCAI         INTEGER NOT NULL,
  CONTA          VARCHAR(12),
  DTLAN          DATE,
  ORDCRE         INTEGER,
  CHEQORD        INTEGER,
  NTRANSF        INTEGER,
  CHEQN          VARCHAR(20),
  NOME           VARCHAR(250),
  DEBIT          NUMERIC(15,2),
  CREDI          NUMERIC(15,2),
  CONSTRAINT PK_ORDCAI PRIMARY KEY (ORDCAI)
);

/* Items of the bank reconciliation still open: GRUPO 1 deposits not yet
   credited by the bank, 2 cheques issued not yet debited, 3 debits by the
   bank not yet recorded, 4 credits by the bank not yet recorded. An item
   stops being pending on DTBAIXA. */
CREATE TABLE CONCILIA_PENDENTE (
  ID             INTEGER NOT NULL,
  CONTA          VARCHAR(12) NOT NULL,
  GRUPO          SMALLINT NOT NULL,
  DTLAN          DATE NOT NULL,
  CHEQN          VARCHAR(20),
  NOME           VARCHAR(100),
  CREDI          NUMERIC(15,2),
  DEBIT          NUMERIC(15,2),
  DTBAIXA        DATE,
  CONSTRAINT PK_CONCILIA_PENDENTE PRIMARY KEY (ID),
  CONSTRAINT CHK_CONCILIA_PENDENTE_GRUPO CHECK (GRUPO BETWEEN 1 AND 4)
);

/* ================================================================ revenue */

/* Revenue codes, dotted (1112.50.01.00). Codes of the upper levels are
   kept both as prefixes (1112) and zero-filled (1112.00.00.00) by
   different versions of the suite. */
CREATE TABLE RECTAB (
  CODRE          VARCHAR(13) NOT NULL,
  NOMRE          VARCHAR(60),
  VALIDO         CHAR(1),
  CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

/* Revenue fichas. EXTRA N is budget revenue, S extra-budget (withholdings).
   COD_TCE: the court’s revenue code related by this module, EXP_TCE its
   export mark. CODFOR: the creditor of a withholding ficha. */
CREATE TABLE RECDIS (
  FICHA          INTEGER NOT NULL,
  EMPRESA        INTEGER,
  CODRE          VARCHAR(13),
  EXTRA          CHAR(1),
  BALCO          VARCHAR(10),
  BALCO_TCE      VARCHAR(20),
  COD_TCE        VARCHAR(18),
  EXP_TCE        CHAR(1),
  TOTOR          NUMERIC(15,2),
  VINGRUPO       VARCHAR(3),
  VINCODIGO      VARCHAR(3),
  CODFOR         INTEGER,
  CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);

/* Revenue deductions of a ficha (FUNDEB and the like), with their own
   court code. */
CREATE TABLE RECORC_DEDUCOES (
  FICHA          INTEGER NOT NULL,
  CODRE_REF      VARCHAR(13) NOT NULL,
  COD_TCE        VARCHAR(18)
);

/* Receipts. Budget revenue is dated by DTREC. A withholding made on a
   payment is a receipt of an extra-budget ficha that names the payment
   sub-entry (PKEMP, NUMSUB) and is dated by DTLAN. */
CREATE TABLE RECEIT (
  FICHA          INTEGER,
  DTREC          DATE,
  DTLAN          DATE,
  VAREC          NUMERIC(15,2),
  CODIF          INTEGER,
  PKEMP          INTEGER,
  NUMSUB         INTEGER,
  CONVENIO       VARCHAR(20)
);

/* Agreements signed and their amendments. */
CREATE TABLE CADCONV (
  CONVENIO           VARCHAR(20),
  ANO                VARCHAR(4),
  DATA               DATE,
  CODIF_CONC         INTEGER,
  ESPECIF            VARCHAR(500),
  VALOR              NUMERIC(15,2),
  VALORCONTRAPARTIDA NUMERIC(15,2),
  DATA_ANU           DATE,
  EMPRESA            INTEGER,
  VINGRUPO           VARCHAR(3),
  VINCODIGO          VARCHAR(3)
);

CREATE TABLE CADCONVADITAMENTO (
  CONVENIO       VARCHAR(20),
  DATA           DATE,
  VALOR          NUMERIC(15,2)
);

/* ============================================================= warehouse */

CREATE TABLE CADEST (
  CADPRO         VARCHAR(15) NOT NULL,
  DISC1          VARCHAR(200),
  UNID1          VARCHAR(10),
  CONSTRAINT PK_CADEST PRIMARY KEY (CADPRO)
);

CREATE TABLE DESTINO (
  COD            VARCHAR(9) NOT NULL,
  DESTI          VARCHAR(100),
  RESP           VARCHAR(60),
  EMPRESA        INTEGER,
  CONSTRAINT PK_DESTINO PRIMARY KEY (COD)
);

CREATE TABLE CENTROCUSTO (
  CODCCUSTO      INTEGER NOT NULL,
  DESCR          VARCHAR(100),
  DESTINO        VARCHAR(9),
  CONSTRAINT PK_CENTROCUSTO PRIMARY KEY (CODCCUSTO)
);

/* Requisitions: ENTR S brings goods in (dated by DTPAG), SAID S takes
   goods out. */
CREATE TABLE REQUI (
  REQUI          INTEGER NOT NULL,
  DATAE          DATE,
  DTPAG          DATE,
  ENTR           CHAR(1),
  SAID           CHAR(1),
  CONSTRAINT PK_REQUI PRIMARY KEY (REQUI)
);

/* Items of a requisition: QUAN1 quantity in, QUAN2 quantity out, VATO1
   total value of what came in. */
CREATE TABLE ICADREQ (
  REQUI          INTEGER NOT NULL,
  CADPRO         VARCHAR(15),
  CODCCUSTO      INTEGER,
  QUAN1          NUMERIC(15,4),
  QUAN2          NUMERIC(15,4),
  VATO1          NUMERIC(15,2)
);

/* ================================================= ledger for the court */

/* Chart of accounts prepared for the court. ESPECIFIC begins with the
   current-account section in parentheses, (1) to (21). */
CREATE TABLE CONPLA_TCE (
  BALCO                   VARCHAR(20) NOT NULL,
  TITCO                   VARCHAR(150),
  ESPECIFIC               VARCHAR(100),
  IDENTIFICADOR_SUP_FINAN CHAR(1),
  CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (BALCO)
);

/* Ledger lines prepared for the court by the diary module, one per line of
   an entry. The lines of one entry share SEQ_SAGRES. IE is the entry kind
   (below 32 routine entries, 32/33 closing, 34 consolidation). Every
   current-account column is text as the court receives it, except the
   dates. FONGRUPO holds digits and is read both as text and, through
   CAST(COALESCE(FONGRUPO,0) AS INTEGER), as a number. ID orders the lines
   of an entry. */
CREATE TABLE CONDIA_TCE (
  ID              INTEGER NOT NULL,
  UG              INTEGER,
  SEQ_SAGRES      INTEGER,
  DATAE           DATE,
  BALCO           VARCHAR(20),
  DEBIT           NUMERIC(15,2),
  CREDI           NUMERIC(15,2),
  ESTORNO         CHAR(1),
  IE              INTEGER,
  DISCRI          VARCHAR(500),
  CODLO           VARCHAR(8),
  UO              VARCHAR(8),
  FONGRUPO        VARCHAR(3),
  FONCODIGO       VARCHAR(4),
  VINGRUPO        VARCHAR(3),
  VINCODIGO       VARCHAR(3),
  ISF             CHAR(1),
  BANCO           VARCHAR(3),
  AGENCIA         VARCHAR(6),
  DVAGENCIA       VARCHAR(2),
  CONTA_XML       VARCHAR(12),
  DVCONTA_XML     VARCHAR(2),
  CONTA           VARCHAR(12),
  CONTA_TIPO      VARCHAR(2),
  TIPO_MOV        VARCHAR(2),
  TIPOMOVIMENTO   VARCHAR(2),
  FORN_IDENT      VARCHAR(20),
  FORN_TIPO       VARCHAR(2),
  CODRE           VARCHAR(20),
  CDCATEC         VARCHAR(15),
  CDFUNCAO        VARCHAR(2),
  CDSUBFUNCAO     VARCHAR(3),
  CDPROGRAMA      VARCHAR(4),
  CDPROJATIV      VARCHAR(4),
  NUMEROATO       VARCHAR(20),
  DECRETO_TIPOALT VARCHAR(2),
  NDOC            VARCHAR(12),
  ANO_DOC         VARCHAR(4),
  NDOC_TIPO       VARCHAR(1),
  DATA_XML        DATE,
  DTREF           DATE,
  ATO_DATA        DATE,
  NUMLIQ          VARCHAR(10),
  ORDPGSEQ        VARCHAR(10),
  ORGAORECEBEDOR  VARCHAR(8),
  ORGAOCONCESSOR  VARCHAR(8),
  CONSTRAINT PK_CONDIA_TCE PRIMARY KEY (ID)
);

/* ================================================= registries of the court */

/* Political agents. TIPO: 1 mayor ... 8 superintendent, 0 accountant.
   RG and ORGAO take the 11 characters the window lets the user type. */
CREATE TABLE TCEPI_AGENTEPOLITICO (
  CODIGO         INTEGER NOT NULL,
  CPF            VARCHAR(15),
  RG             VARCHAR(10),
  ORGAO          VARCHAR(10),
  NOME           VARCHAR(60),
  MUNICIPIO      VARCHAR(60),
  UF             VARCHAR(2),
  EMAIL          VARCHAR(50),
  TIPO           VARCHAR(1),
  DATA           DATE,
  CONSTRAINT PK_TCEPI_AGENTEPOLITICO PRIMARY KEY (CODIGO)
);

/* Managers per budget unit and their terms. */
CREATE TABLE TCEPI_GESTOR (
  CODIGO         INTEGER NOT NULL,
  CODIGO_AG      INTEGER,
  UNIDADE        VARCHAR(10),
  DTINI          DATE,
  DTFIM          DATE,
  TIPO           VARCHAR(2),
  CONSTRAINT PK_TCEPI_GESTOR PRIMARY KEY (CODIGO),
  CONSTRAINT FK_TCEPI_GESTOR_AGENTE FOREIGN KEY (CODIGO_AG)
    REFERENCES TCEPI_AGENTEPOLITICO (CODIGO)
);

/* Authorizing officers per budget unit and their terms. */
CREATE TABLE TCEPI_ORDENADOR (
  CODIGO         INTEGER NOT NULL,
  CODIGO_AG      INTEGER,
  UNIDADE        VARCHAR(10),
  DTINI          DATE,
  DTFIM          DATE,
  CONSTRAINT PK_TCEPI_ORDENADOR PRIMARY KEY (CODIGO),
  CONSTRAINT FK_TCEPI_ORDENADOR_AGENTE FOREIGN KEY (CODIGO_AG)
    REFERENCES TCEPI_AGENTEPOLITICO (CODIGO)
);

/* Creditors already sent to the court, each once in the year per SAGRES
   unit, in the month (REF, MM.YYYY) in which it first occurred. A
   consolidated export keeps those of its unit (EMPRESA 0), an export of
   one entity that entity's under its unit. Rows of versions that kept one
   list for every unit have UNIDADE_GESTORA '' and EMPRESA 0. */
CREATE TABLE SAGRES_FORNECEDOR (
  UNIDADE_GESTORA VARCHAR(20) DEFAULT '' NOT NULL,
  EMPRESA        INTEGER DEFAULT 0 NOT NULL,
  CPFCNPJ        VARCHAR(20) NOT NULL,
  REF            VARCHAR(10),
  NOME           VARCHAR(80),
  ENDERECO       VARCHAR(120),
  NUMERO         VARCHAR(10),
  BAIRRO         VARCHAR(80),
  CEP            VARCHAR(10),
  FONE           VARCHAR(30),
  TIPO           VARCHAR(10),
  UF             VARCHAR(2),
  CIDADE         VARCHAR(80),
  CONSTRAINT PK_SAGRES_FORNECEDOR PRIMARY KEY (UNIDADE_GESTORA, EMPRESA, CPFCNPJ)
);

/* The export in progress on the database, so that two workstations never
   work on the bookkeeping tables at once: a run holds row 1 locked, without
   changing it, for as long as it runs (the engine lets go when the run's
   connection ends, whatever ends it); row 2 says who took it last, for the
   message of a run that finds it taken. The program adds both rows. */
CREATE TABLE SAGRES_GERACAO (
  ID             INTEGER NOT NULL,
  USUARIO        VARCHAR(60),
  MAQUINA        VARCHAR(60),
  EMPRESA        INTEGER,
  MES            VARCHAR(2),
  INICIO         TIMESTAMP,
  CONSTRAINT PK_SAGRES_GERACAO PRIMARY KEY (ID)
);

/* Bank reconciliation lines computed for a month (REF, MM.YYYY). The
   program numbers ID from GEN_SAGRES_CONCILIA_ID itself. VALOR and SALDO
   are floating point as the export has always kept them. */
CREATE TABLE SAGRES_CONCILIA (
  ID             INTEGER NOT NULL,
  EMPRESA        INTEGER,
  REF            VARCHAR(10),
  BANCO          VARCHAR(3),
  AGENCIA        VARCHAR(6),
  CONTA          VARCHAR(12),
  TIPOCONTA      VARCHAR(10),
  TIPOCONCILIA   VARCHAR(10),
  DESCRICAO      VARCHAR(80),
  DATAFATO       DATE,
  CHEQUE         VARCHAR(10),
  DOC            VARCHAR(11),
  VALOR          DOUBLE PRECISION,
  SALDO          DOUBLE PRECISION,
  CONSTRAINT PK_SAGRES_CONCILIA PRIMARY KEY (ID)
);
