/*
 * Rules database TCE_PCASP.FDB: the public-sector chart-of-accounts rules
 * that the suite ships in its TABDEF folder, per state (UF) and year (ANO).
 *
 * The rules object reads these tables only. Years and exercise numbers are
 * text: every query compares them with quoted literals,
 * and EXERC_INICIAL is compared with the year as text.
 * The SQL filters kept in EMPENHO_DEBITO, EMPENHO_CREDITO and FILTRO_...
 * name the account column through a placeholder comment (CONTA between
 * comment marks) that the rules object replaces with BALCO when it reads them.
 */

/* Which lists each state follows: its own, or the national standard. */
CREATE TABLE ESTADOS_PCASP (
  UF                     VARCHAR(2) NOT NULL,
  NOME                   VARCHAR(60),
  UTILIZA_RECEITA_PADRAO CHAR(1),
  UTILIZA_DESPESA_PADRAO CHAR(1),
  UTILIZA_PLANO_PADRAO   CHAR(1),
  EXERC_INICIAL          VARCHAR(4),
  CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);

/* Expense rules by economic category, undotted and filled to the state’s
   length (33903900 for Piauí). UF ZZ holds the category list used to
   validate codes level by level. */
CREATE TABLE TABCATEC (
  CATEC           VARCHAR(20) NOT NULL,
  UF              VARCHAR(2) NOT NULL,
  ANO             VARCHAR(4) NOT NULL,
  DESCRICAO       VARCHAR(250),
  TIPO            VARCHAR(2),
  EMPENHO_DEBITO  VARCHAR(2000),
  EMPENHO_CREDITO VARCHAR(2000),
  CONTA_VARIACAO  VARCHAR(20),
  CONTA_COMPETEN  VARCHAR(20),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC, UF, ANO)
);

/* Revenue rules by revenue code, undotted and cut to the state’s length. */
CREATE TABLE TABRECEITA (
  CODRE           VARCHAR(20) NOT NULL,
  UF              VARCHAR(2) NOT NULL,
  ANO             VARCHAR(4) NOT NULL,
  DESCRICAO       VARCHAR(250),
  FILTRO_VARIACAO VARCHAR(2000),
  FILTRO_COMPETEN VARCHAR(2000),
  CONTA_VARIACAO  VARCHAR(20),
  CONTA_COMPETEN  VARCHAR(20),
  CONSTRAINT PK_TABRECEITA PRIMARY KEY (CODRE, UF, ANO)
);

/* Accounts of each accounting event, in the order of their group, D_C says
   whether the account is debited or credited. */
CREATE TABLE GRUPO (
  UF              VARCHAR(2) NOT NULL,
  ANO             VARCHAR(4) NOT NULL,
  EVENTO          VARCHAR(20) NOT NULL,
  GRUPO           INTEGER NOT NULL,
  CONTA           VARCHAR(20) NOT NULL,
  D_C             CHAR(1),
  CONSTRAINT PK_GRUPO PRIMARY KEY (UF, ANO, EVENTO, GRUPO, CONTA)
);

/* Auxiliary files shipped with the rules, named upper-case. */
CREATE TABLE ARQ_AUX (
  NOMEARQ         VARCHAR(100) NOT NULL,
  CODIGO          INTEGER,
  DADOS           BLOB SUB_TYPE 0,
  CONSTRAINT PK_ARQ_AUX PRIMARY KEY (NOMEARQ)
);
