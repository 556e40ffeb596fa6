/*
 * The two faces of DESSUB that the export and the annexes read.
 */

/* One row per liquidation of a commitment. A cancelled liquidation is a row
   of its own with a negative VADEM. Its NUMSUBA is the liquidation it
   cancels. */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) AS
SELECT S.PKEMP, S.NUMSUB, S.NUMSUBA, S.DATAE, S.VADEM
  FROM DESSUB S
 WHERE S.TIPO_SUB = 'L';

/* One row per payment of a commitment (reversals negative). NUMLIQ is the
   liquidation paid. */
CREATE VIEW VIEWVAPAG (PKEMP, VAPAG, DTPAG, NUMSUB, NUMLIQ) AS
SELECT S.PKEMP, S.VAPAG, S.DTPAG, S.NUMSUB, S.NUMLIQ
  FROM DESSUB S
 WHERE S.TIPO_SUB = 'P';
