-- The data module's session set-up.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: define empresa
BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;
/

-- name: parametros nls
BEGIN VORNA.SET_NLS_PARAMETERS; END;
/
