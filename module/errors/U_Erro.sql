-- The error dialog: the translated message and the accounting inconsistencies.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: mensagem erro
select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual
/

-- name: grava inconsistencias
BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/

-- name: zera inconsistencias
BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/
