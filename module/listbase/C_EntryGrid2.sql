-- The list screen's refresh of a record: an update that changes nothing.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: atualizacao sem alteracao
UPDATE DUAL SET DUMMY = DUMMY
/
