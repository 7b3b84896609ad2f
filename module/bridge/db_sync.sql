-- The host's session parameters, read once and deleted.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: parametros host
select * from vorna.vorna_session where name like '*BDE*%' order by n_value
/

-- name: apaga parametros host
delete vorna.vorna_session where name like '*BDE*%'
/
