-- The shared query routines.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: nome empresa
select RAZAO_SOCIAL NOME from VORNA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
/

-- name: logotipo empresa
SELECT LOGOTIPO FROM VORNA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = VORNA.PKG_VORNA.GET_EMPRESA
/

-- name: empresa atual
select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual
/

-- name: data hora servidor
SELECT SYSDATE "Data" FROM DUAL
/

-- name: ramo atividade empresa
SELECT RAMO_ATIVIDADE FROM VORNA_FIS.EMPRESA 
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA 
/
