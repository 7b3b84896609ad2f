-- The one-row table of Oracle. Created only when the database has none yet.
CREATE TABLE DUAL (
  DUMMY  VARCHAR2(1)
);

INSERT INTO DUAL (DUMMY) VALUES ('X');
