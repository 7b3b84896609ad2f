-- The user's rights on the current screen.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: direitos usuario
SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) NO_INSERT, NVL(vorna.pkg_vorna.get_NO_UPDATE,0) NO_UPDATE, NVL(vorna.pkg_vorna.get_NO_DELETE,0) NO_DELETE from DUAL
/
