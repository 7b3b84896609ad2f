-- The accounting-inconsistency viewer.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: inconsistencias
select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from vorna_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
 
/
